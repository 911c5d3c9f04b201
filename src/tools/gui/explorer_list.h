// The explorer list: what the current level of the picture list holds, in the list control
// of the toolkit, in one of its five layouts with the columns Name, Dimension, Size and
// Date. It sorts by column, renames (F2 or a slow second click) and deletes in place, shows
// an information tip, and in the Thumbnails layout shows thumbnails that the workers of
// ThumbnailMaker make for the pictures in view first, from the middle out, then for the
// next ones. The slots and everything the list reads belong to the main thread: the
// workers get copies and their results are posted back with the batch they were made for.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/panes.h"
#include "settings/command_owners.h"
#include "tools/thumbnail_maker.h"
#include "tools/thumbnails.h"

class QWidget;

namespace glanc {

class ListControl;
struct ListEntry;
struct ListNotify;
struct PictureEntry;
struct Options;
struct PictureList;

// Captions of the Thumbnails layout, by column.
constexpr uint32_t kColumnCaptionBits[4] = {0x1, 0x4, 0x2, 0x8};

class ExplorerList final : public QObject, public ExplorerPane, public CommandHandler {
 public:
  ExplorerList(QWidget* parent, PictureList& list, Options& options);
  ~ExplorerList() override;

  ListControl* control() const { return control_.data(); }

  // Explorer mode on or off: on applies the saved layout and takes the focus; off stops
  // the thumbnail workers.
  void Show(bool on);
  bool shown() const { return shown_; }

  // The pane as the navigation sees it.
  void Select(int32_t row) override;
  void Refresh(int32_t row) override;
  void Clear() override;
  void Focus() override;
  bool HasFocus() const override;
  bool DeleteSelection() override;
  std::vector<int32_t> SelectedPictures() const override;
  void BeforeSort() override;
  void StoreViewedThumbnail(int32_t picture, const PictureEntry* entry,
                            std::shared_ptr<const Image> image) override;

  // Layouts, captions and thumbnail sizes, and the news of a sort (CommandOwner::kExplorer).
  bool HandleCommand(CommandOwner owner, CommandId command, uint32_t wParam) override;
  CommandId StyleCommand() const;

  void SetLayout(int number);
  void ToggleCaption(uint32_t bit);
  void SetThumbnailSize(int32_t width, int32_t height);
  // A column click: Name, Size or Date sort (the current kind again reverses).
  void SortByColumn(int column);
  // The custom size dialog's checks: "" when width and height are good, else the message.
  static std::string CheckThumbnailSize(const std::string& width, const std::string& height,
                                        int32_t* outWidth, int32_t* outHeight);

  // Where the disk cache lives ("" for none); tests point it at a folder of their own.
  void SetCacheHome(std::string folder);
  ThumbnailMaker& maker() { return maker_; }
  const ThumbnailSlots& thumbnailSlots() const { return slots_; }
  uint32_t batch() const { return batch_; }
  // Pictures in view that have their thumbnail; pictures in view.
  int32_t ThumbnailsInView(int32_t* pictures = nullptr) const;
  // The display text of a row and column (the ".." row, entries).
  std::string RowText(int32_t row, int column) const;

 private:
  static int Notify(void* self, ListNotify& record, int code);
  int DisplayData(ListNotify& record);
  void Activate(int32_t row);
  bool EditAllowed(int32_t row, int column) const;
  bool Rename(int32_t row, const std::string& text);
  std::string Tooltip(int32_t row) const;
  bool Key(const ListNotify& record);
  int32_t PictureOfRow(int32_t row) const;
  int32_t RowOfPicture(int32_t picture) const;
  // The list changed under the thumbnails: old results are dropped, waiting jobs go.
  void NewBatch();
  // The slots belong to the current level and generation again (emptied when they did not).
  void AdoptLevel();
  // The workers are set up for the current thumbnail settings.
  void ConfigureMaker();
  ThumbnailJob JobOf(int32_t picture) const;
  void RequestThumbnails();
  void TakeThumbnail(ThumbnailDone done);
  void ApplySortMark();
  void ApplyCaptions();
  void CustomSizeDialog();

  PictureList& list_;
  Options& options_;
  QPointer<ListControl> control_;
  int layout_ = 3;
  bool shown_ = false;
  bool wantThumbnails_ = false;  // a paint met a picture without its thumbnail
  QTimer requestTimer_;
  ThumbnailSlots slots_;
  // The list the slots' entries belong to: another generation or level frees them.
  int32_t slotsGeneration_ = 0;
  const void* slotsLevel_ = nullptr;
  ThumbnailMaker maker_;
  uint32_t batch_ = 1;
  std::string cacheHome_;
  const ListEntry* sortFocus_ = nullptr;  // the focused entry while a sort runs
  // Lives as long as the list: results posted after it went find it gone.
  std::shared_ptr<std::atomic<ExplorerList*>> self_;
};

}  // namespace glanc
