// The owner-data list control: it knows how many items there are and asks its owner for
// every text, icon and thumbnail it draws or tests. Five layouts (Details with a header,
// Tiles, Large icons, Thumbnails, List), click, Shift, Ctrl, rubber-band and keyboard
// selection with type-ahead, column resizing, a sort mark, in-place label editing and a
// hover tip. The arithmetic lives in list_layout.h; this is the window around it.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/key_handler.h"
#include "ui/list_layout.h"
#include "ui/window_classes.h"

class QScrollBar;

namespace glanc {

// Notification codes; the owner's function gets the record and the code.
constexpr int kListDisplayData = -150;  // fill text, icon, thumbnail of item and column
constexpr int kListBeginEdit = -105;    // non-zero lets the label of item, column be edited
constexpr int kListEndEdit = -106;      // text is the new label; non-zero accepts it
constexpr int kListHeaderClick = -108;  // column
constexpr int kListDoubleClick = -3;    // item, column
constexpr int kListRightClick = -5;     // item, or -1 over empty space
constexpr int kListEnter = 256;         // the focused item
constexpr int kListTooltipText = -520;  // fill text; non-zero shows it
constexpr int kListKey = -170;          // a key the control does not use; non-zero: taken

constexpr int kListTooltipTimerId = 1001;
constexpr int kListTooltipMs = 300;
constexpr int kListEditTimerId = 1003;
constexpr int kListEditMs = 500;
constexpr int kListTooltipQuietTicks = 8;

struct ListNotify {
  int item = -1;
  int column = 0;
  std::string text;
  uint32_t flags = 0;  // the column's effective flags
  int icon = 0;        // index into the image list; 0 draws none
  // A packed bitmap (checked before it is drawn); null for none.
  const void* thumbnail = nullptr;
  size_t thumbnailBytes = 0;
  KeyEvent key;  // kListKey
};

using ListNotifyFunction = int (*)(void* owner, ListNotify& record, int code);

class ListControl : public ToolkitWindow {
 public:
  ListControl(QWidget* parent, int id);
  ~ListControl() override;

  // Set by the owner.
  ListNotifyFunction notify = nullptr;
  void* owner = nullptr;
  QColor textColour = Qt::black;
  QColor backgroundColour = Qt::white;
  std::vector<QPixmap> smallIcons;  // 16 x 16; index 0 is never drawn
  std::vector<QPixmap> largeIcons;  // 32 x 32

  int id() const { return id_; }
  void AddColumn(int index, uint32_t flags, int width, const std::string& title);
  // The caller sets the layout again afterwards.
  void ShowColumn(int column, bool hidden);
  void SetListLayout(int layout, int thumbWidth, int thumbHeight);
  void SetItemCount(int count);
  void SetListFont(const QFont& font);
  // column outside the columns clears the mark.
  void SetSortMark(int column, bool ascending);
  void EnableTooltip(bool on);
  void SelectOnly(int item, bool centre);
  void ClearSelection();
  void RedrawItem(int item);
  void RedrawItems();

  const ListGeometry& geometry() const { return geometry_; }
  const ListSelection& selection() const { return selection_; }
  int itemCount() const { return geometry_.count; }
  int focusItem() const { return selection_.focus; }
  std::vector<int> SelectedItems() const { return glanc::SelectedItems(selection_); }
  QLineEdit* editBox() const { return edit_; }
  int editItem() const { return editItem_; }
  bool tooltipEnabled() const { return tooltipWanted_; }
  QScrollBar* horizontalBar() const { return hbar_; }
  QScrollBar* verticalBar() const { return vbar_; }
  // The item's cell in the control's coordinates.
  QRect ItemRect(int item) const;
  // Scrolls the offsets by dx, dy (held to the ranges).
  void ScrollBy(int dx, int dy);

  // Label editing as the timer starts it; true when an edit box opened.
  bool BeginEdit(int item, int column);
  // Saves an open edit box: true when it closed (unchanged or accepted).
  bool SaveEdit();
  void CloseEdit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  int Notify(ListNotify& record, int code);
  // Display data of item and column; false when the item is outside the items.
  bool DisplayData(int item, int column, ListNotify* record);
  void Rearrange(bool keepView);
  void SyncScrollBars();
  void ShowItem(int item, bool centred);
  void PaintHeader(QPainter& p);
  void PaintItem(QPainter& p, int item, const QRect& cell);
  void PaintBand(QPainter& p);
  bool OnItemText(int item, int column, QPoint local);
  IntRect BandRect() const;  // content coordinates
  void MoveBandTo(QPoint point);
  void EndColumnResize(int x);
  void TooltipTick();
  bool MovementKey(uint32_t key, ListKey* out) const;

  int id_;
  ListGeometry geometry_;
  ListSelection selection_;
  TypeAhead typeAhead_;
  QFont font_;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  bool syncingBars_ = false;
  // The item held in place across a resize and its offset from the view's corner.
  int rememberedItem_ = -1;
  IntPoint rememberedOffset_;

  // Band drag.
  bool band_ = false;
  IntPoint bandAnchor_;  // content coordinates
  QPoint bandPoint_;     // the cursor, view coordinates
  std::vector<int> bandItems_;

  // Column resize.
  QWidget* resizeBar_ = nullptr;
  int resizeColumn_ = -1;
  int resizeNext_ = -1;
  int resizeLeft_ = 0;
  int resizeRight_ = 0;

  // Label editing.
  QBasicTimer editTimer_;
  int pendingItem_ = -1;
  int pendingColumn_ = -1;
  int pressCounter_ = 0;
  int pressCounterAtPress_ = 0;
  QPointer<QLineEdit> edit_;
  int editItem_ = -1;
  int editColumn_ = -1;
  std::string editOriginal_;
  bool reportingEdit_ = false;  // the owner is being asked about a save

  // Hover tip. The timer looks at the pointer only while it is over the list and has not
  // rested yet: a list the pointer sits still on, or is away from, costs nothing.
  void WatchPointer();
  bool tooltipWanted_ = false;
  QBasicTimer tooltipTimer_;
  int tooltipCounter_ = 0;
  QPoint tooltipPoint_;
  int64_t focusFrameCycle_ = 0;
};

}  // namespace glanc
