/*
 * Keeps the host's widgets in step with a tree of docked and floating panes. A change edits tree_
 * first; Relayout then computes the rectangles and creates, moves or drops the captions, frames
 * and clients held in panes_ by pane id. Captions and frames pass the mouse on to BeginDrag,
 * DragMove and EndDrag, which share drag_ and change the tree at the release. An event filter on
 * the host handles splitters in the same way through splitter_. Frames also report their own moves
 * and sizes, which are written back into the tree.
 */
#include "ui/dock_manager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <dlfcn.h>

#include "ui/paint.h"
#include "ui/ui_message.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace glanc {

namespace {

QRect ToQRect(const IntRect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

QFont CaptionFont() {
  return QFontDatabase::systemFont(QFontDatabase::TitleFont);
}

// The pane a floating tree's frame belongs to: its top pane, or the first pane inside it.
int FrameKey(const DockNode& n) {
  // Zero stands for "no pane found", so the search below goes on to the next child when one
  // returns it.
  if (!n.IsSplit()) return n.paneId;
  for (auto& c : n.children)
    if (int k = FrameKey(*c)) return k;
  return 0;
}

// A pane's own flag is not enough: a hidden split above it hides it too, so the walk goes up to
// the top.
bool ShownWithAncestors(const DockNode& n) {
  for (const DockNode* p = &n; p; p = p->parent)
    if (!p->visible) return false;
  return true;
}

}  // namespace

bool DetectTranslucency() {
  QString platform = QGuiApplication::platformName();
  if (platform == "wayland") return true;
#if QT_CONFIG(xcb)
  if (platform != "xcb") return false;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return false;
  // A compositing manager owns the selection _NET_WM_CM_S<screen>. The calls are looked up
  // at run time so that the program does not link the X library itself.
  void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle just when the library is already in the process; otherwise the
  // answer is "no translucency" rather than a load.
  if (!lib) return false;
  using InternAtom =
      xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
  using InternReply = xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                   xcb_generic_error_t**);
  using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
  using OwnerReply =
      xcb_get_selection_owner_reply_t* (*)(xcb_connection_t*, xcb_get_selection_owner_cookie_t,
                                           xcb_generic_error_t**);
  auto intern = reinterpret_cast<InternAtom>(dlsym(lib, "xcb_intern_atom"));
  auto internReply = reinterpret_cast<InternReply>(dlsym(lib, "xcb_intern_atom_reply"));
  auto getOwner = reinterpret_cast<GetOwner>(dlsym(lib, "xcb_get_selection_owner"));
  auto ownerReply = reinterpret_cast<OwnerReply>(dlsym(lib, "xcb_get_selection_owner_reply"));
  bool found = false;
  if (intern && internReply && getOwner && ownerReply) {
    xcb_connection_t* c = x11->connection();
    QByteArray name = "_NET_WM_CM_S0";
    // The 0 lets the server create the atom if it does not exist yet, so a reply alone proves
    // nothing; the owner asked for next decides.
    xcb_intern_atom_reply_t* atom =
        internReply(c, intern(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom) {
      xcb_get_selection_owner_reply_t* owner = ownerReply(c, getOwner(c, atom->atom), nullptr);
      // An owner of 0 means that nobody holds the selection, so no compositing manager runs on
      // screen 0.
      found = owner && owner->owner != 0;
      // Replies are heap blocks that the caller must free; free accepts the null of a failed
      // request.
      free(owner);
      free(atom);
    }
  }
  // Gives back just the reference taken by dlopen above; the library stays loaded for its other
  // users.
  dlclose(lib);
  return found;
#else
  return false;
#endif
}

// ---- caption bar

DockCaption::DockCaption(DockManager* manager, int paneId, QWidget* parent)
    : ToolkitWindow(WindowClass::kParentDc, parent), manager_(manager), paneId_(paneId) {
  setFont(CaptionFont());
  setCursor(Qt::SizeAllCursor);
}

void DockCaption::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), SystemColor(SysColor::kButtonFace));
  // The caption keeps a pane id, not a node pointer, and looks the node up at each paint, so a
  // node removed from the tree simply gives no text.
  const DockNode* node = FindPane(manager_->tree(), paneId_);
  if (node && node->kind == kKindPane) {
    p.setPen(SystemColor(SysColor::kButtonText));
    QString text = QString::fromStdString(node->caption);
    if (node->side == kSideTop || node->side == kSideBottom) {
      // A vertical bar: the text turned, read from the bottom up.
      p.save();
      // With the origin at the bottom left and a turn of -90 degrees, x runs up the bar and y runs
      // across it to the right. That is why the text rectangle below takes the bar's height as its
      // width.
      p.translate(0, height());
      p.rotate(-90);
      p.drawText(QRect(5, 0, height() - 5, width()), Qt::AlignLeft | Qt::AlignVCenter, text);
      p.restore();
    } else {
      p.drawText(QRect(5, 0, width() - 5, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  } else if (width() >= 4) {
    // A bar's grip: two raised lines.
    bool vertical = width() < height();
    if (vertical) {
      DrawEdge(p, QRect(1, 2, 3, height() - 4), Edge::kRaisedThin);
    } else {
      DrawEdge(p, QRect(2, 1, width() - 4, 3), Edge::kRaisedThin);
    }
  }
  p.setPen(SystemColor(SysColor::kButtonShadow));
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, so the rectangle is
  // shrunk to keep the right and bottom lines inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DockCaption::mousePressEvent(QMouseEvent* e) {
  QPoint g = e->globalPosition().toPoint();
  if (e->button() == Qt::LeftButton) manager_->BeginDrag(paneId_, g);
  if (e->button() == Qt::RightButton) manager_->CaptionMenu(paneId_, g);
}

void DockCaption::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton)
    manager_->DragMove(e->globalPosition().toPoint(), e->modifiers().testFlag(Qt::ControlModifier));
}

void DockCaption::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    manager_->EndDrag(e->globalPosition().toPoint(), e->modifiers().testFlag(Qt::ControlModifier));
}

// ---- floating frame

FloatingFrame::FloatingFrame(DockManager* manager, int paneId, QWidget* owner)
    : ToolkitWindow(WindowClass::kParentDc, owner, Qt::Tool | Qt::FramelessWindowHint),
      manager_(manager),
      paneId_(paneId) {
  setFont(CaptionFont());
  // Moves must arrive with no button held as well, or the cursor could not change over the edges
  // and the caption.
  setMouseTracking(true);
  setObjectName("WINMAN3");
}

QRect FloatingFrame::captionRect() const {
  return QRect(kFrameEdge, kFrameEdge, width() - 2 * kFrameEdge, kDockCaptionSize);
}

QRect FloatingFrame::closeBoxRect() const {
  QRect c = captionRect();
  // right() is the last pixel column inside the caption, so the box covers the columns from right
  // - 15 to right - 2 and leaves two free.
  return QRect(c.right() - 15, c.top() + 2, 14, 14);
}

QRect FloatingFrame::contentRect() const {
  int top = kFrameEdge + kDockCaptionSize;
  // Relayout lays the pane out in this rectangle; a frame smaller than its borders gives an empty
  // one instead of negative sizes.
  return QRect(kFrameEdge, top, std::max(0, width() - 2 * kFrameEdge),
               std::max(0, height() - top - kFrameEdge));
}

bool FloatingFrame::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    // Commands and notifications of the pane go to the main window.
    auto* m = static_cast<UiMessage*>(e);
    SendUiMessage(manager_->host()->window(), m->message, m->id, m->code, m->from);
    return true;
  }
  return ToolkitWindow::event(e);
}

void FloatingFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), SystemColor(SysColor::kButtonFace));
  DrawEdge(p, rect(), Edge::kRaised);
  QRect c = captionRect();
  p.fillRect(c, SystemColor(SysColor::kActiveCaption));
  const DockNode* node = FindPane(manager_->tree(), paneId_);
  p.setPen(SystemColor(SysColor::kCaptionText));
  if (node)
    p.drawText(c.adjusted(5, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(node->caption));
  QRect box = closeBoxRect();
  p.fillRect(box, SystemColor(SysColor::kButtonFace));
  DrawEdge(p, box, closePressed_ ? Edge::kSunken : Edge::kRaised);
  p.setPen(QPen(SystemColor(SysColor::kButtonText), 2));
  QRect x = box.adjusted(4, 4, -4, -4).translated(closePressed_ ? 1 : 0, closePressed_ ? 1 : 0);
  p.drawLine(x.topLeft(), x.bottomRight() + QPoint(1, 1));
  p.drawLine(x.topRight() + QPoint(1, 0), x.bottomLeft() + QPoint(0, 1));
}

// Returns the sides under the point as bits, two of them at a corner. An axis can be sized just
// when the pane's flags allow it; in a frame holding a split, the flags are those of the pane the
// frame is keyed by. A missing node allows none.
int FloatingFrame::EdgesAt(QPoint p) const {
  const DockNode* node = FindPane(manager_->tree(), paneId_);
  uint32_t flags = node ? node->flags : 0;
  int edges = 0;
  if (flags & kDockShareWidth) {
    if (p.x() < kFrameEdge) edges |= kSideLeft;
    if (p.x() >= width() - kFrameEdge) edges |= kSideRight;
  }
  if (flags & kDockShareHeight) {
    if (p.y() < kFrameEdge) edges |= kSideTop;
    if (p.y() >= height() - kFrameEdge) edges |= kSideBottom;
  }
  return edges;
}

void FloatingFrame::mousePressEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint(), g = e->globalPosition().toPoint();
  if (e->button() == Qt::RightButton) {
    if (captionRect().contains(p)) manager_->FrameMenu(paneId_, g);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // The close box lies inside the caption, so it is tested first; otherwise a press on it would
  // begin a drag.
  if (closeBoxRect().contains(p)) {
    closePressed_ = true;
    update(closeBoxRect());
    return;
  }
  if (int edges = EdgesAt(p)) {
    sizing_ = edges;
    pressGlobal_ = g;
    pressGeometry_ = geometry();
    return;
  }
  if (captionRect().contains(p)) manager_->BeginDrag(paneId_, g);
}

void FloatingFrame::mouseMoveEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint(), g = e->globalPosition().toPoint();
  if (sizing_) {
    QRect r = pressGeometry_;
    // The distance is counted from the press and applied to the geometry saved then, so stopping
    // at the minimum size loses no movement. With left 100 and right 299, dragging the left edge
    // 200 to the right stops it at 239, and it follows again once the pointer is back.
    QPoint d = g - pressGlobal_;
    const int minW = 60, minH = kDockCaptionSize + 2 * kFrameEdge + 10;
    if (sizing_ & kSideLeft) r.setLeft(std::min(r.left() + d.x(), r.right() - minW));
    if (sizing_ & kSideRight) r.setRight(std::max(r.right() + d.x(), r.left() + minW));
    if (sizing_ & kSideTop) r.setTop(std::min(r.top() + d.y(), r.bottom() - minH));
    if (sizing_ & kSideBottom) r.setBottom(std::max(r.bottom() + d.y(), r.top() + minH));
    setGeometry(r);
    return;
  }
  if (e->buttons() & Qt::LeftButton) {
    if (!closePressed_) manager_->DragMove(g, e->modifiers().testFlag(Qt::ControlModifier));
    return;
  }
  int edges = EdgesAt(p);
  bool across = edges & (kSideLeft | kSideRight), down = edges & (kSideTop | kSideBottom);
  // Left with top, or right with bottom, makes both comparisons equal and gives the diagonal from
  // top left to bottom right; the other two corners give the opposite one.
  if (across && down)
    setCursor(((edges & kSideLeft) != 0) == ((edges & kSideTop) != 0) ? Qt::SizeFDiagCursor
                                                                      : Qt::SizeBDiagCursor);
  else if (across)
    setCursor(Qt::SizeHorCursor);
  else if (down)
    setCursor(Qt::SizeVerCursor);
  else if (captionRect().contains(p) && !closeBoxRect().contains(p))
    setCursor(Qt::SizeAllCursor);
  else
    setCursor(Qt::ArrowCursor);
}

void FloatingFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QPoint p = e->position().toPoint(), g = e->globalPosition().toPoint();
  if (sizing_) {
    sizing_ = 0;
    manager_->FrameGeometryChanged(paneId_, geometry());
    return;
  }
  if (closePressed_) {
    closePressed_ = false;
    update(closeBoxRect());
    // Releasing outside the box cancels the close, as with an ordinary button.
    if (closeBoxRect().contains(p)) {
      // Both members are copied so that nothing after ShowPane has to read the frame.
      int pane = paneId_;
      DockManager* m = manager_;
      m->ShowPane(pane, false);  // may destroy nothing, but the frame hides
      emit m->paneHidden(pane);
    }
    return;
  }
  // Harmless when no drag was begun: EndDrag returns at once while drag_.paneId is 0.
  manager_->EndDrag(g, e->modifiers().testFlag(Qt::ControlModifier));
}

void FloatingFrame::keyPressEvent(QKeyEvent* e) {
  // The frame is a window of its own, so keys it receives would not reach the main window's
  // handling without this.
  QCoreApplication::sendEvent(manager_->host()->window(), e);
}

void FloatingFrame::moveEvent(QMoveEvent*) {
  // This also runs when Relayout itself places the frame; FrameGeometryChanged then finds equal
  // values and returns, which keeps the two from calling each other endlessly.
  manager_->FrameGeometryChanged(paneId_, geometry());
}

void FloatingFrame::resizeEvent(QResizeEvent*) {
  manager_->FrameGeometryChanged(paneId_, geometry());
}

// ---- outline

DragOutline::DragOutline(QWidget* owner) : QWidget(owner) {
  PreparePopupWindow(this);
  setObjectName("WINMAN3");
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DragOutline::Place(const QRect& global) {
  setGeometry(global);
  // A frame four pixels wide: the region without its inner rectangle.
  QRegion outer(0, 0, width(), height());
  QRegion inner(QRect(QPoint(4, 4), QPoint(width() - 6, height() - 6)));
  setMask(outer.subtracted(inner));
  show();
  raise();
}

void DragOutline::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // A pattern brush leaves its gaps unpainted, so the white fill below is needed for the light
  // parts.
  p.fillRect(rect(), QBrush(Qt::black, Qt::DiagCrossPattern));
}

// ---- manager

DockManager::DockManager(QWidget* host) : QObject(host), host_(host) {
  // Asked once at construction; a compositing manager that starts or stops later does not change
  // the answer.
  layered_ = DetectTranslucency();
  host_->installEventFilter(this);
  // The filter needs moves without a button to show the splitter cursor.
  host_->setMouseTracking(true);
  BuildDefaultDockTree(tree_);
}

DockManager::~DockManager() {
  if (host_) host_->removeEventFilter(this);
  // Frames go with their clients; captions are children of the host.
  for (auto& [id, w] : panes_) {
    delete w.frame;
    delete w.caption;
  }
  delete outline_;
  delete splitterBar_;
}

QWidget* DockManager::AddPane(int side, int parentNumber, const QString& caption, int x, int y,
                              int width, int height, int kind, uint32_t flags, int paneId,
                              bool visible) {
  // An id must name one node, so the old one is taken out first. Its entry in panes_ stays, and
  // the client set there carries over to the new node.
  if (DockNode* old = FindPane(tree_, paneId)) DetachNode(tree_, *old);
  auto node = MakeDockNode(tree_, paneId, kind, side, x, y, width, height, flags, visible,
                           caption.toStdString());
  if (side == kSideFloating && kind != kKindMain) {
    tree_.floating.push_back(std::move(node));
  } else {
    DockNode* parent = FindNodeNumber(tree_, parentNumber);
    // An unknown parent number, or one inside a floating tree, falls back to the root.
    if (!parent || IsFloating(tree_, parent)) parent = tree_.root.get();
    if (parent->IsSplit()) {
      InsertIntoSplit(tree_, *parent, std::move(node));
    } else if (auto back = DockBeside(tree_, std::move(node), *parent, side, false)) {
      // DockBeside hands the node back when it refuses it; the root then takes it so that the pane
      // is not lost.
      InsertIntoSplit(tree_, *tree_.root, std::move(back));
    }
  }
  Relayout();
  return PaneWindow(paneId);
}

QWidget* DockManager::PaneWindow(int paneId) const {
  const DockNode* n = FindPane(tree_, paneId);
  if (n && IsFloating(tree_, n)) {
    const DockNode* top = n;
    while (top->parent) top = top->parent;
    // A floating tree has one frame, filed under the key of its top. A pane deeper inside a split
    // therefore has to climb to the top before the lookup; its own id might find nothing.
    auto it = panes_.find(FrameKey(*top));
    if (it != panes_.end() && it->second.frame) return it->second.frame;
  }
  return host_;
}

void DockManager::SetPane(int paneId, QWidget* client, int width, int height,
                          const QString* caption) {
  DockNode* n = FindPane(tree_, paneId);
  if (!n) return;
  PaneWindows& w = panes_[paneId];
  // A null client or caption and a negative width or height mean "leave as it is", while a size of
  // 0 is stored.
  if (client) w.client = client;
  if (width >= 0) n->width = width;
  if (height >= 0) n->height = height;
  if (caption) n->caption = caption->toStdString();
  if (w.caption) w.caption->update();
  if (w.frame) w.frame->update();
  Relayout();
}

void DockManager::ShowPane(int paneId, bool show, bool relayout, bool now) {
  DockNode* n = FindPane(tree_, paneId);
  if (!n) return;
  if (!show && IsFloating(tree_, n)) {
    FloatingFrame* f = floatingFrame(paneId);
    // The main window is activated while the frame is still shown, so that hiding the active frame
    // does not leave the choice of the next window to the system.
    if (f && f->isActiveWindow()) host_->window()->activateWindow();
  }
  SetPaneShown(tree_, paneId, show);
  // Here just the tree has changed; the widgets follow at the next Relayout, so a caller can
  // change several panes and lay out once.
  if (!relayout) return;
  if (now)
    Relayout();
  else
    ScheduleRelayout();
}

bool DockManager::PaneVisible(int paneId) const {
  const DockNode* n = FindPane(tree_, paneId);
  return n && n->visible;
}

void DockManager::ScheduleRelayout() {
  // Requests made before the timer fires share one layout. The timer is bound to this object, so
  // it does not fire after the manager is gone.
  if (relayoutPending_) return;
  relayoutPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the layout, so that a request made while Relayout runs schedules another
    // round instead of being dropped.
    relayoutPending_ = false;
    Relayout();
  });
}

void DockManager::DropFrame(PaneWindows& w) {
  if (!w.frame) return;
  // Deleting a widget deletes its children, so the client must move to the host before the frame
  // goes.
  if (w.client && w.client->parent() == w.frame) {
    w.client->hide();
    w.client->setParent(host_);
  }
  delete w.frame;
  w.frame = nullptr;
}

void DockManager::DropCaption(PaneWindows& w) {
  delete w.caption;
  w.caption = nullptr;
}

void DockManager::PlacePane(DockNode& node, QWidget* container, const QPoint& offset) {
  PaneWindows& w = panes_[node.paneId];
  bool shown = ShownWithAncestors(node);
  if (node.captionSize > 0 && !node.captionRect.Empty()) {
    // A caption is cheap to rebuild, so a pane that changes between host and frame gets a new one
    // instead of a new parent.
    if (w.caption && w.caption->parent() != container) DropCaption(w);
    if (!w.caption) w.caption = new DockCaption(this, node.paneId, container);
    w.caption->setGeometry(ToQRect(node.captionRect).translated(offset));
    w.caption->setVisible(shown);
    w.caption->update();
  } else {
    DropCaption(w);
  }
  if (w.client) {
    // Qt hides a widget when its parent changes, so setVisible has to come after this.
    if (w.client->parent() != container) w.client->setParent(container);
    QRect r = ToQRect(node.clientRect).translated(offset);
    if (w.client->geometry() != r) w.client->setGeometry(r);
    w.client->setVisible(shown);
  }
}

void DockManager::PlaceTree(DockNode& node, QWidget* container, const QPoint& offset) {
  if (node.IsSplit()) {
    for (auto& c : node.children) PlaceTree(*c, container, offset);
    return;
  }
  PlacePane(node, container, offset);
}

void DockManager::Relayout() {
  if (!tree_.root) return;
  LayoutDockTree(tree_, host_->width(), host_->height());
  ForEachNode(tree_.root.get(), [this](DockNode& n) {
    // Panes in the root tree must not keep a frame from an earlier float. This comes before
    // PlaceTree and brings their clients back to the host.
    if (!n.IsSplit()) DropFrame(panes_[n.paneId]);
  });
  PlaceTree(*tree_.root, host_, {0, 0});
  for (auto& f : tree_.floating) {
    DockNode& top = *f;
    UpdateSplitVisibility(top);
    int key = FrameKey(top);
    PaneWindows& w = panes_[key];
    // The frame paints its own caption. If the top is a split, PlaceTree below makes caption bars
    // again for the panes that need them.
    DropCaption(w);
    if (!w.frame) w.frame = new FloatingFrame(this, key, host_->window());
    FloatingFrame* frame = w.frame;
    // A node narrower than 60 or lower than 40 pixels gets a larger frame, and the frame's resize
    // event then writes the larger size back into the node.
    QRect r(top.x, top.y, std::max(top.width, 60), std::max(top.height, 40));
    if (frame->geometry() != r) frame->setGeometry(r);
    QRect content = frame->contentRect();
    // A floating top keeps the frame's screen rectangle in these fields, while the layout call
    // works in coordinates inside the frame. They are saved here and put back afterwards, or the
    // frame would jump at the next layout.
    int x = top.x, y = top.y, width = top.width, height = top.height;
    LayoutDockNode(top, content.x(), content.y(), content.width(), content.height());
    top.x = x;
    top.y = y;
    top.width = width;
    top.height = height;
    if (top.IsSplit()) {
      for (auto& c : top.children) PlaceTree(*c, frame, {0, 0});
    } else {
      // An empty caption rectangle makes PlacePane drop the bar, and the client gets the whole
      // content area below the frame's own caption.
      top.captionRect = {};
      top.clientRect =
          IntRect::FromSize(content.x(), content.y(), content.width(), content.height());
      PlacePane(top, frame, {0, 0});
    }
    frame->setWindowOpacity(top.translucent && layered_ ? kTranslucentAlpha / 255.0 : 1.0);
    frame->setVisible(top.visible);
    frame->update();
  }
}

std::vector<DockFrame> DockManager::SaveLayout() const {
  return SaveDockFrames(tree_);
}

bool DockManager::LoadLayout(const std::vector<DockFrame>& layout, bool applyVisibility) {
  bool ok = LoadDockFrames(tree_, layout, applyVisibility);
  // Runs even when loading fails, so that the widgets match whatever state the tree is in.
  Relayout();
  return ok;
}

void DockManager::CreateDefaultLayout() {
  LoadDockFrames(tree_, {}, false);
  Relayout();
}

void DockManager::SetTranslucent(int paneId, bool on) {
  DockNode* n = FindPane(tree_, paneId);
  if (!n) return;
  // The flag is stored even for a docked pane or without compositing; Relayout applies it when the
  // pane has a frame.
  n->translucent = on;
  if (FloatingFrame* f = floatingFrame(paneId))
    f->setWindowOpacity(on && layered_ ? kTranslucentAlpha / 255.0 : 1.0);
}

DockCaption* DockManager::captionBar(int paneId) const {
  auto it = panes_.find(paneId);
  return it == panes_.end() ? nullptr : it->second.caption;
}

FloatingFrame* DockManager::floatingFrame(int paneId) const {
  auto it = panes_.find(paneId);
  // Finds just a frame filed under this very id, so a pane inside a floating split gives null
  // unless it is the one that keys the frame.
  return it == panes_.end() ? nullptr : it->second.frame;
}

QWidget* DockManager::paneClient(int paneId) const {
  auto it = panes_.find(paneId);
  return it == panes_.end() ? nullptr : it->second.client.data();
}

void DockManager::CaptionMenu(int paneId, QPoint global) {
  QMenu menu;
  QAction* hide = menu.addAction("Hide");
  // exec blocks until the menu closes and returns null when it is dismissed, which leaves the pane
  // shown.
  if (menu.exec(global) == hide) {
    ShowPane(paneId, false);
    emit paneHidden(paneId);
  }
}

void DockManager::FrameMenu(int paneId, QPoint global) {
  // The menu's one entry needs translucency, so without it no menu opens.
  if (!layered_) return;
  DockNode* n = FindPane(tree_, paneId);
  if (!n) return;
  QMenu menu;
  QAction* transparent = menu.addAction("Transparent");
  transparent->setCheckable(true);
  transparent->setChecked(n->translucent);
  if (menu.exec(global) == transparent) SetTranslucent(paneId, !n->translucent);
}

void DockManager::FrameGeometryChanged(int paneId, const QRect& g) {
  DockNode* n = FindPane(tree_, paneId);
  if (!n || !IsFloating(tree_, n)) return;
  while (n->parent) n = n->parent;
  // Reports that change nothing end here, among them the ones caused by Relayout placing the
  // frame.
  if (n->x == g.x() && n->y == g.y() && n->width == g.width() && n->height == g.height()) return;
  bool resized = n->width != g.width() || n->height != g.height();
  n->x = g.x();
  n->y = g.y();
  n->width = g.width();
  n->height = g.height();
  // A move needs no new layout inside the frame. A resize does, but it is put off because this
  // call can come from the frame's resize event in the middle of Relayout.
  if (resized) ScheduleRelayout();
}

// ---- pane dragging

void DockManager::BeginDrag(int paneId, QPoint global) {
  DockNode* n = FindPane(tree_, paneId);
  if (!n || n->kind == kKindMain) return;
  // A press just records where the drag would start; nothing is shown or changed until DragMove
  // passes the threshold, so a plain click leaves the layout alone.
  drag_ = {};
  drag_.paneId = paneId;
  drag_.press = global;
  // A docked node's position is relative to the host and must be mapped to the screen; a floating
  // one's is taken as a screen position already. A press at (510, 305) on a pane at (500, 300)
  // gives the offset (10, 5), which keeps the outline under the same point of the pointer.
  QPoint topLeft =
      IsFloating(tree_, n) ? QPoint(n->x, n->y) : host_->mapToGlobal(QPoint(n->x, n->y));
  drag_.offset = global - topLeft;
}

DropTarget DockManager::TargetAt(const DockNode& node, QPoint global, bool ctrl) const {
  QPoint p = host_->mapFromGlobal(global);
  // An empty target means "float here": holding Ctrl forces it, and so does leaving the host's
  // area.
  if (ctrl || !host_->rect().contains(p)) return {};
  return FindDropTarget(tree_, node, {p.x(), p.y()});
}

void DockManager::DragMove(QPoint global, bool ctrl) {
  if (!drag_.paneId) return;
  DockNode* n = FindPane(tree_, drag_.paneId);
  if (!n) return;
  QPoint d = global - drag_.press;
  if (!drag_.active) {
    // Reaching the threshold on either axis starts the drag, and active then stays set even if the
    // pointer comes back to the press.
    if (std::abs(d.x()) < kDockDragThreshold && std::abs(d.y()) < kDockDragThreshold) return;
    drag_.active = true;
    if (!outline_) outline_ = new DragOutline(host_->window());
  }
  drag_.target = TargetAt(*n, global, ctrl);
  if (drag_.target.target) {
    QRect r = ToQRect(drag_.target.outline);
    // Drop targets are found in host coordinates, but the outline is placed on the screen, so the
    // corner is mapped and the size kept.
    drag_.outline = QRect(host_->mapToGlobal(r.topLeft()), r.size());
  } else {
    drag_.outline =
        QRect(global - drag_.offset, QSize(std::max(n->width, 20), std::max(n->height, 20)));
  }
  outline_->Place(drag_.outline);
}

void DockManager::EndDrag(QPoint global, bool ctrl) {
  if (!drag_.paneId) return;
  bool active = drag_.active;
  int paneId = drag_.paneId;
  // Repeated with the release position and the Ctrl state of that moment, so the drop does not
  // rely on the last move event.
  if (active) DragMove(global, ctrl);
  DragState d = drag_;
  // The state is copied and cleared before the tree changes, so events and slots that run during
  // Relayout or layoutChanged find no drag in progress.
  drag_ = {};
  if (outline_) outline_->hide();
  if (!active) return;
  DockNode* n = FindPane(tree_, paneId);
  if (!n) return;
  if (d.target.target)
    Dock(*n, *d.target.target, d.target.side);
  else
    Float(*n, d.outline);
  Relayout();
  emit layoutChanged();
}

void DockManager::Dock(DockNode& node, DockNode& target, int side) {
  // A node cannot be docked beside itself or beside something inside it, since detaching it would
  // take the target along.
  if (IsInSubtree(&target, &node)) return;
  // Read before DetachNode, because afterwards the node is in no tree and the answer would be
  // lost.
  bool wasFloating = IsFloating(tree_, &node);
  int paneId = node.paneId;
  auto up = DetachNode(tree_, node);
  if (!up) return;
  if (wasFloating) DropFrame(panes_[paneId]);
  if (auto back = DockBeside(tree_, std::move(up), target, side, true)) {
    // Refused: it goes back where it came from.
    if (wasFloating)
      tree_.floating.push_back(std::move(back));
    else
      InsertIntoSplit(tree_, *tree_.root, std::move(back));
  }
}

void DockManager::Float(DockNode& node, const QRect& global) {
  if (node.kind == kKindMain) return;
  // A pane that already floats just moves its whole floating tree; the size is kept and nothing is
  // detached.
  if (IsFloating(tree_, &node)) {
    DockNode* top = &node;
    while (top->parent) top = top->parent;
    top->x = global.x();
    top->y = global.y();
    return;
  }
  int paneId = node.paneId;
  auto up = DetachNode(tree_, node);
  if (!up) return;
  // The bar belongs to the host; the frame that Relayout creates paints the caption instead.
  DropCaption(panes_[paneId]);
  up->side = kSideFloating;
  up->x = global.x();
  up->y = global.y();
  up->width = global.width();
  // A pane's outline height is used as the frame's height. The other kinds get the caption and
  // both edges added, which is the amount contentRect takes off again, so their content keeps its
  // full height.
  up->height = global.height() + (up->kind == kKindPane ? 0 : kDockCaptionSize + 2 * kFrameEdge);
  tree_.floating.push_back(std::move(up));
}

// ---- the host: resizing and splitters

bool DockManager::eventFilter(QObject* watched, QEvent* e) {
  if (watched != host_) return false;
  switch (e->type()) {
    case QEvent::Resize:
      Relayout();
      // Returning false lets the host handle the resize as well.
      return false;
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      QPoint p = m->position().toPoint();
      if (splitter_.split) {
        // While a splitter is dragged, just the bar moves; the panes wait for the release. With
        // the gap at 200 and a press at 203 the grab is 3, so a pointer at 253 puts the bar at
        // 250, held between minPos and maxPos.
        int at = (splitter_.across ? p.x() : p.y()) - splitterGrab_;
        splitterPos_ = std::clamp(at, splitter_.minPos, splitter_.maxPos);
        QRect g = ToQRect(splitter_.gapRect);
        if (splitter_.across)
          g.moveLeft(splitterPos_);
        else
          g.moveTop(splitterPos_);
        splitterBar_->setGeometry(g);
        return true;
      }
      SplitterHit hit = FindSplitter(tree_, {p.x(), p.y()});
      if (hit.split)
        host_->setCursor(hit.across ? Qt::SplitHCursor : Qt::SplitVCursor);
      else
        host_->unsetCursor();
      return false;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) return false;
      QPoint p = m->position().toPoint();
      SplitterHit hit = FindSplitter(tree_, {p.x(), p.y()});
      if (!hit.split) return false;
      splitter_ = hit;
      // Created at the first splitter drag and afterwards hidden and shown again.
      if (!splitterBar_) splitterBar_ = new ToolkitWindow(WindowClass::kStandardDc, host_);
      splitterPos_ = splitter_.across ? hit.gapRect.left : hit.gapRect.top;
      splitterGrab_ = (splitter_.across ? p.x() : p.y()) - splitterPos_;
      splitterBar_->setGeometry(ToQRect(hit.gapRect));
      splitterBar_->show();
      splitterBar_->raise();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!splitter_.split) return false;
      // Must run before splitter_ is cleared, since it needs the split that was hit at the press.
      MoveSplitter(splitter_, splitterPos_);
      splitter_ = {};
      splitterBar_->hide();
      Relayout();
      emit layoutChanged();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace glanc
