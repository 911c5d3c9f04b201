/*
 * Draws the folder tree over a FolderTree model and keeps one node selected as clicks, keys,
 * mounts and folder changes elsewhere come in. Select and ShowLevels record path_ and levels_,
 * Place turns the two into a node, and Rebuild then renews the rows, the scroll bar and the
 * sub-folder tests. The model is filled late, by FillOnce, so a folder chosen earlier waits in
 * path_. selected_ and rows_ hold raw pointers to nodes the model owns, so code that removes nodes
 * must clear or renew both before their next use. Choices of the user go outwards through
 * ChooseRow to the open and leave callbacks.
 */
#include "tools/gui/directory_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "app/folder_loader.h"
#include "app/key_handler.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "base/key_code.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "platform/paths.h"
#include "ui/key_translation.h"
#include "ui/paint.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

// Pixels per tree level and the side of the expand box. At depth 2 the box starts at 4 + 2 * 16 =
// 36, the icon at 48 and the text's background at 67.
constexpr int kIndent = 16;
constexpr int kBox = 9;

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Pictures folders and plain folders share the default branch, where a link gets an icon of its
// own. An archive returns early because its pixmap does not come from the widget style.
QPixmap IconOf(const FolderNode& node) {
  QStyle::StandardPixmap which = QStyle::SP_DirIcon;
  switch (node.kind) {
    case FolderKind::kHome:
      which = QStyle::SP_DirHomeIcon;
      break;
    case FolderKind::kDesktop:
      which = QStyle::SP_DesktopIcon;
      break;
    case FolderKind::kRoot:
      which = QStyle::SP_DriveHDIcon;
      break;
    case FolderKind::kVolume:
      which = QStyle::SP_DriveFDIcon;
      break;
    case FolderKind::kArchive:
      return ArchivePixmap(16);
    case FolderKind::kArchiveFolder:
      which = QStyle::SP_DirOpenIcon;
      break;
    default:
      which = node.link ? QStyle::SP_DirLinkIcon : QStyle::SP_DirIcon;
      break;
  }
  return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

}  // namespace

DirectoryTree::DirectoryTree(QWidget* parent)
    : ToolkitWindow(WindowClass::kParentDc, parent),
      self_(std::make_shared<std::atomic<DirectoryTree*>>(this)) {
  setObjectName(QStringLiteral("DirectoryTree"));
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the background for this widget, so paintEvent has to fill all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    top_ = value;
    update();
  });
  open = [](const std::string& folder) { OpenPath(folder, true); };
  leave = [](int count) { LeaveLevels(count); };
  // The kernel marks the mount table as changed with a priority event on it.
  mountTable_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  // Without the mount table the tree still works, but no event from here tells it of volumes that
  // come or go.
  if (mountTable_ >= 0) {
    auto* notifier = new QSocketNotifier(mountTable_, QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this] { UpdateVolumes(CurrentVolumeMounts()); });
  }
}

// self_ is emptied before the worker is stopped and joined: an answer it has posted, or still
// posts on its way out, then finds null instead of a tree that is gone.
DirectoryTree::~DirectoryTree() {
  if (mountTable_ >= 0) ::close(mountTable_);
  self_->store(nullptr);
  tester_.Stop();
  tester_.Join();
}

// At least 18 pixels, so that the 16-pixel icon fits with one pixel above and below it even with a
// small font.
int DirectoryTree::RowHeight() const {
  return std::max(fontMetrics().height() + 4, 18);
}

// filled_ makes later calls return at once; Refresh clears it to have the model built again. The
// callers leave no live selected_ behind, since Reset frees the nodes. With an empty path_ nothing
// is selected.
void DirectoryTree::FillOnce() {
  if (filled_) return;
  filled_ = true;
  tree_.Reset(HomePath(), DesktopFolder().value_or(""), PicturesFolder().value_or(""),
              CurrentVolumeMounts());
  if (!path_.empty()) selected_ = Place();
  Rebuild();
  ShowSelected();
  if (selected_) TraceLine("tree " + selected_->path);
}

// The selection is forgotten because its node goes with the reset, but path_ and levels_ stay, and
// from them FillOnce finds the same place among the new nodes.
void DirectoryTree::Refresh() {
  tester_.Stop();
  filled_ = false;
  selected_ = nullptr;
  FillOnce();
}

void DirectoryTree::UpdateVolumes(const std::vector<std::string>& volumes) {
  if (!filled_) return;  // filling reads them
  const FolderNode* top = selected_;
  while (top && top->parent) top = top->parent;
  // The path is copied now because SetVolumes may free the node. After that call top is only
  // compared with null, never followed, and the copy is what is looked up among the new top items.
  std::string topPath = top ? top->path : std::string();
  if (!tree_.SetVolumes(volumes)) return;
  // A selection on a volume that went goes with it.
  if (top && !std::any_of(tree_.roots().begin(), tree_.roots().end(),
                          [&](const auto& root) { return root->path == topPath; }))
    selected_ = nullptr;
  Rebuild();
}

// Does nothing when the selected node has no row, as when a folder above it is collapsed.
void DirectoryTree::ShowSelected() {
  for (int row = 0; row < rowCount(); row++)
    if (rows_[static_cast<size_t>(row)].node == selected_) ShowRow(row);
}

// path_ is recorded even when nothing can be shown yet, so that FillOnce can place it later. A new
// folder starts with no archive levels; they arrive separately through ShowLevels.
void DirectoryTree::Select(std::string_view folder) {
  path_ = std::string(folder);
  levels_.clear();
  if (!filled_) {
    // Filled when the pane is first shown; the folder is selected then.
    if (isVisible()) FillOnce();
    return;
  }
  FolderNode* node = Place();
  // A folder outside every top item leaves the selection as it was.
  if (node) selected_ = node;
  // Needed even when no node was found: Place has already taken away the archive levels shown
  // before, and rows_ would go on pointing to them.
  Rebuild();
  if (!node) return;
  ShowSelected();
  TraceLine("tree " + node->path);
}

// The selection is tested before the model is touched, while its node still exists. A caller has
// to run Rebuild afterwards, whatever is returned, because rows_ may name removed nodes.
FolderNode* DirectoryTree::Place() {
  // The levels shown before go, and a selection among them with them.
  if (selected_ && selected_->archiveDepth > 0) selected_ = nullptr;
  return tree_.ShowArchiveLevels(path_, levels_);
}

void DirectoryTree::ShowLevels(std::string_view folder, const std::vector<OpenLevel>& levels) {
  std::vector<ArchiveStep> steps;
  for (const OpenLevel& level : levels) steps.push_back({level.name, level.archive});
  bool same = steps.size() == levels_.size() &&
              std::equal(steps.begin(), steps.end(), levels_.begin(),
                         [](const ArchiveStep& a, const ArchiveStep& b) {
                           return a.name == b.name && a.archive == b.archive;
                         });
  // With nothing new the tree is left alone, so that a repeated report neither scrolls it nor
  // rebuilds its rows.
  if (folder == path_ && same) return;
  // Shown later, the tree catches up with the browsed folder and its levels.
  if (folder != path_ && !isVisible()) return;
  path_ = std::string(folder);
  levels_ = std::move(steps);
  // Before the first fill the recorded folder and levels are enough: FillOnce places both.
  if (!filled_ || path_.empty()) return;
  FolderNode* node = Place();
  if (node) selected_ = node;
  Rebuild();
  if (!node) return;
  ShowSelected();
  TraceLine("tree " + node->path);
}

// Has to follow each change to the shape of the model, because rows_ is a flat copy holding node
// pointers. Answers about sub-folders alone add no rows and need only a repaint.
void DirectoryTree::Rebuild() {
  rows_ = tree_.Rows();
  SyncBar();
  update();
  TestSubfolders();
}

// The worker gets copies of the paths and the generation and touches no member of the tree. Its
// answers go through the port in one batch, and only there is the tree reached, by way of self_.
// testsOut_ is a flag, 1 while answers are awaited, not a count of paths.
void DirectoryTree::TestSubfolders() {
  std::vector<std::string> paths = tree_.Untested();
  if (paths.empty()) return;
  uint32_t generation = tree_.generation();
  std::shared_ptr<std::atomic<DirectoryTree*>> self = self_;
  testsOut_.store(1);
  bool started = tester_.Start([paths, generation, self](std::stop_token stop, uint32_t) {
    std::vector<std::pair<std::string, bool>> answers;
    for (const std::string& path : paths) {
      // A stopped run still posts the answers it has; the generation decides whether they count.
      if (stop.stop_requested()) break;
      answers.emplace_back(path, HasSubfolder(path));
    }
    ThePort().Post([answers, generation, self] {
      DirectoryTree* tree = self->load();
      if (!tree) return;
      bool changed = tree->tree_.SetHasChildren(generation, answers) > 0;
      // Answers from before a Refresh leave the flag alone, as it now belongs to the tests of the
      // new generation.
      if (tree->tree_.generation() == generation) tree->testsOut_.store(0);
      if (changed) tree->update();
    });
  });
  // No answer will come from a run that did not start, so the flag must fall here or Tested would
  // stay false.
  if (!started) testsOut_.store(0);
}

bool DirectoryTree::Tested() const {
  return testsOut_.load() == 0;
}

// The bar counts in rows. With a height of 200, rows of 20 and 25 rows in all, 10 fit, the range
// is 15 and top_ is held within 0 to 15. At least one row counts as fitting, even in a pane of no
// height.
void DirectoryTree::SyncBar() {
  int per = std::max(height() / RowHeight(), 1);
  int range = std::max(rowCount() - per, 0);
  bar_->setVisible(range > 0);
  bar_->setGeometry(width() - bar_->sizeHint().width(), 0, bar_->sizeHint().width(), height());
  bar_->setRange(0, range);
  bar_->setPageStep(per);
  top_ = std::clamp(top_, 0, range);
  bar_->setValue(top_);
}

// Scrolls no further than needed. With 10 rows fitting and top_ at 0, row 12 gives top_ = 12 - 10
// + 1 = 3, which makes it the last full row in view.
void DirectoryTree::ShowRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  int per = std::max(height() / RowHeight(), 1);
  if (row < top_) top_ = row;
  if (row >= top_ + per) top_ = row - per + 1;
  SyncBar();
  update();
}

QRect DirectoryTree::RowRect(int row) const {
  int w = width() - (bar_->isVisible() ? bar_->width() : 0);
  return QRect(0, (row - top_) * RowHeight(), w, RowHeight());
}

int DirectoryTree::RowAt(QPoint point) const {
  // Negative values need their own test: integer division rounds towards zero, so a point just
  // above the pane would otherwise hit row top_.
  if (point.y() < 0 || point.x() < 0) return -1;
  int row = point.y() / RowHeight() + top_;
  return row < rowCount() ? row : -1;
}

const FolderNode* DirectoryTree::RowNode(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].node : nullptr;
}

void DirectoryTree::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  int h = RowHeight();
  // One more than the full rows, for the row cut off at the bottom edge.
  int per = height() / h + 1;
  for (int row = top_; row < std::min(rowCount(), top_ + per); row++) {
    const FolderRow& r = rows_[static_cast<size_t>(row)];
    QRect line = RowRect(row);
    int x = 4 + r.depth * kIndent;
    int mid = line.top() + h / 2;
    // A folder known to have none gets no box. One not tested yet gets a box only if children are
    // already listed.
    if (r.node->hasChildren != 0 && (r.node->hasChildren > 0 || !r.node->children.empty())) {
      QRect box(x, mid - kBox / 2, kBox - 1, kBox - 1);
      p.setPen(SystemColor(SysColor::kButtonShadow));
      p.setBrush(Qt::white);
      p.drawRect(box);
      p.setPen(Qt::black);
      p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
      // The upright stroke turns the minus into a plus for a collapsed node.
      if (!r.node->expanded)
        p.drawLine(box.left() + kBox / 2, box.top() + 2, box.left() + kBox / 2, box.bottom() - 2);
    }
    p.drawPixmap(x + 12, mid - 8, IconOf(*r.node));
    QString text = Q(r.node->name);
    QRect textRect(x + 31, line.top(), fontMetrics().horizontalAdvance(text) + 4, h);
    bool chosen = r.node == selected_;
    if (chosen)
      p.fillRect(textRect, SystemColor(hasFocus() ? SysColor::kHighlight : SysColor::kButtonFace));
    p.setPen(chosen && hasFocus() ? SystemColor(SysColor::kHighlightText) : QColor(Qt::black));
    p.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               text);
  }
}

void DirectoryTree::resizeEvent(QResizeEvent*) {
  SyncBar();
  ShowSelected();
}

// A filled tree moves to the browsed folder if that changed meanwhile. An unfilled one takes it
// only if no Select left a path, and FillOnce then places it. Archive levels are added only when
// no folder is being loaded.
void DirectoryTree::showEvent(QShowEvent* event) {
  // Shown later than the folder was opened: the tree catches up with it.
  const PictureList& list = ThePictureList();
  const std::string& browsed = list.folderPath;
  if (filled_ && !browsed.empty() && browsed != path_) Select(browsed);
  if (!filled_ && path_.empty()) path_ = browsed;
  FillOnce();
  ToolkitWindow::showEvent(event);
  if (!FolderLoaderRunning() && !browsed.empty()) ShowLevels(browsed, OpenLevelsOf(list));
}

void DirectoryTree::Toggle(FolderNode* node) {
  if (!node) return;
  tree_.Expand(*node, !node->expanded);
  Rebuild();
}

// Selects the row and, with openIt, acts on it. A row out of range is ignored, so the key handling
// may pass -1 for an empty tree.
void DirectoryTree::ChooseRow(int row, bool openIt) {
  const FolderNode* node = RowNode(row);
  if (!node) return;
  selected_ = rows_[static_cast<size_t>(row)].node;
  ShowRow(row);
  update();
  if (!openIt) return;
  // A level open in an archive, or the folder it lies in: back up to it. (The levels below
  // go, and with them their nodes.)
  const int openLevels = static_cast<int>(levels_.size());
  if (node->archiveDepth > 0 || (node->path == path_ && openLevels > 0)) {
    // With three levels open, choosing the one at depth 1 goes up 2 and choosing the folder
    // itself, at depth 0, goes up 3. The deepest gives 0 and nothing is left.
    int up = openLevels - node->archiveDepth;
    if (up > 0 && leave) leave(up);
    return;
  }
  if (node->path != path_) {
    // Set before the call, so that a ShowLevels for the same folder without levels finds nothing
    // to do.
    path_ = node->path;
    levels_.clear();
    if (open) open(path_);
  }
}

void DirectoryTree::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  QPoint pos = event->position().toPoint();
  int row = RowAt(pos);
  if (row < 0) return;
  const FolderRow& r = rows_[static_cast<size_t>(row)];
  int x = 4 + r.depth * kIndent;
  // The clickable strip is two pixels wider than the box on either side, x from 2 to 14 at depth
  // 0.
  if (pos.x() >= x - 2 && pos.x() < x + kBox + 2) {
    Toggle(r.node);
    return;
  }
  ChooseRow(row, true);
}

// Qt sends this in place of the second press, so the first click has already chosen the row and
// this one only expands or collapses it.
void DirectoryTree::mouseDoubleClickEvent(QMouseEvent* event) {
  int row = RowAt(event->position().toPoint());
  if (row >= 0) Toggle(rows_[static_cast<size_t>(row)].node);
}

void DirectoryTree::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && contextMenu) contextMenu(event->position().toPoint());
}

void DirectoryTree::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units, which makes 3 rows. Turning away from the user is positive
  // and has to lower top_, hence the sign; SyncBar keeps the result in range.
  int steps = -event->angleDelta().y() / 40;
  top_ += steps;
  SyncBar();
  update();
  event->accept();
}

bool DirectoryTree::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    auto* m = static_cast<UiMessage*>(e);
    if (m->message == kMsgCommand && m->id == kRefreshCommand) Refresh();
    return true;
  }
  return ToolkitWindow::event(e);
}

void DirectoryTree::keyPressEvent(QKeyEvent* event) {
  KeyEvent key = TranslateKeyEvent(*event, true);
  // Stays -1 when the selection has no row; Up and Down then both lead to row 0.
  int current = -1;
  for (int row = 0; row < rowCount(); row++)
    if (rows_[static_cast<size_t>(row)].node == selected_) current = row;
  int per = std::max(height() / RowHeight(), 1);
  switch (key.key) {
    case kVkUp:
      ChooseRow(std::max(current - 1, 0), true);
      return;
    case kVkDown:
      ChooseRow(std::min(current + 1, rowCount() - 1), true);
      return;
    case kVkPageUp:
      ChooseRow(std::max(current - per, 0), true);
      return;
    case kVkPageDown:
      ChooseRow(std::min(current + per, rowCount() - 1), true);
      return;
    case kVkLeft:
      if (selected_ && selected_->expanded) {
        Toggle(selected_);
      } else if (selected_ && selected_->parent) {
        for (int row = 0; row < rowCount(); row++)
          if (rows_[static_cast<size_t>(row)].node == selected_->parent) ChooseRow(row, true);
      }
      return;
    // The first press expands. The next moves to the first child, which is the row right below
    // because rows_ is in drawing order.
    case kVkRight:
      if (selected_ && !selected_->expanded)
        Toggle(selected_);
      else if (selected_ && !selected_->children.empty())
        ChooseRow(current + 1, true);
      return;
    default:
      break;
  }
  HandleKey(KeySource::kMainWindow, key);
}

void DirectoryTree::keyReleaseEvent(QKeyEvent* event) {
  KeyEvent key = TranslateKeyEvent(*event, false);
  // The presses of these keys were used up by the tree, so their releases must not reach the
  // shortcuts alone.
  if (IsArrowKey(key.key) || key.key == kVkPageUp || key.key == kVkPageDown) return;
  HandleKey(KeySource::kMainWindow, key);
}

}  // namespace glanc
