// The option pages of the built-in encoders in the save dialog: JPEG quality and grayscale,
// PNG compression level and filters, GIF compression, and the binary choice the three PNM
// writers share. A page reads its start values from the settings block it is created with
// (empty strings give the defaults) and writes its values back, as decimal numbers, when it
// receives command 1 (the user confirmed the dialog).
#pragma once

#include "image/plugins/glanc_plugin.h"

class QWidget;

namespace glanc {

using SettingsBlock = char (*)[kSettingSize];

// The command a page receives when the dialog is confirmed.
constexpr int kPageCommit = 1;

// The slots of the encoder rows (EncoderCreatePageFn): parent is the dialog's page area.
void* CreateJpegPage(void* parent, SettingsBlock settings);
void* CreatePngPage(void* parent, SettingsBlock settings);
void* CreateGifPage(void* parent, SettingsBlock settings);
// One page for PBM, PGM and PPM: made for the first of them, handed to the others.
void* CreatePnmPage(void* parent, SettingsBlock settings);
// Destroys the shared PNM page once, however many rows call it.
void DestroyPnmPage();

// Gives the built-in encoder rows without a page theirs, by short name; run once the codec
// tables exist.
void InstallOptionPages();

// The values a page starts from, as parsed from its strings (exposed for tests).
struct JpegOptions {
  int quality = 75;  // 1-100
  bool gray = false;
};
struct PngOptions {
  int level = 6;  // 0-9
  bool manual = false;
  int filters = 16;  // Sub 2, Up 4, Average 8, Paeth 16
};
JpegOptions ParseJpegOptions(const char (*settings)[kSettingSize]);
PngOptions ParsePngOptions(const char (*settings)[kSettingSize]);
// The compression level as the page writes it: negative gives 0, 10 or more gives 9; text
// that is not a number gives the default.
int ClampPngLevel(const char* text);
// The one-check-box pages (GIF compression, PNM binary): checked unless the string is "0".
bool ParseCheckOption(const char (*settings)[kSettingSize]);

}  // namespace glanc
