// "Save as..." and "Save in previous folder": Qt's file dialog with one type per encoder and
// the chosen type's option page below it, the overwrite question, and the save through the
// chosen encoder whatever extension was typed.
#pragma once

#include <QStringList>

#include <memory>
#include <string>
#include <string_view>

#include "image/plugins/glanc_plugin.h"
#include "settings/options.h"

class QWidget;

namespace glanc {

// The picture the dialog saves.
struct SaveSource {
  const Image* image = nullptr;           // null when no picture is shown: the dialog does nothing
  std::shared_ptr<const void> keepAlive;  // holds the picture while the dialog runs
  std::string name;            // the picture's file name (or its member path in an archive)
  bool fromClipboard = false;  // a paste or a scan replaced the file's picture
  int32_t dpiX = 96;
  int32_t dpiY = 96;
};

// The option pages' area: 260 x 62 dialog units.
constexpr int kPageAreaWidth = 390;
constexpr int kPageAreaHeight = 100;

// The block an option page reads and writes, filled from the saved strings of the encoder
// shortName; and the strings a committed page left in it.
void FillSettingsBlock(char (*block)[kSettingSize], std::string_view shortName);
EncoderStrings SettingsBlockStrings(const char (*block)[kSettingSize]);

// Tells an option page that the dialog was confirmed, so it writes its values into the
// block: our pages by the command message, a plug-in's by the plain event of the plug-in
// header.
void CommitEncoderPage(void* page);

// Every encoder's option page goes, by the row's own slot, else directly; a page window
// shared by rows without a slot is deleted once. Each dialog that shows the pages calls it
// when it ends.
void DestroyEncoderPages();

// True when path may be written: it does not exist yet, or the user agreed to replace it
// ("Overwrite NAME ?").
bool AskOverwrite(const std::string& path);

// One filter per encoder in table order: short name, " - ", description, and its patterns.
QStringList SaveDialogFilters();

// The save dialog. folder is the initial folder; with remember the remembered save folder
// becomes the chosen file's folder (otherwise only when none is remembered yet). True when a
// file was written.
bool RunSaveDialog(QWidget* parent, const SaveSource& source, const std::string& folder,
                   bool remember);

}  // namespace glanc
