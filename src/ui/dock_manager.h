// The docking manager's windows: caption bars of docked panes, the splitter bar, the hatched
// outline that follows a dragged pane, and the floating frames (frameless tool windows with
// our own caption, close box and edges). The arrangement itself is the DockTree.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

#include "settings/dock_layout.h"
#include "ui/dock_tree.h"
#include "ui/window_classes.h"

namespace glanc {

class DockManager;

inline constexpr int kFrameEdge = 4;  // a floating frame's sizing edge
inline constexpr int kTranslucentAlpha = 200;

// The caption bar (or a bar's grip) of a docked pane.
class DockCaption : public ToolkitWindow {
 public:
  DockCaption(DockManager* manager, int paneId, QWidget* parent);
  int paneId() const { return paneId_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DockManager* manager_;
  int paneId_;
};

// The window of a floating pane.
class FloatingFrame : public ToolkitWindow {
 public:
  FloatingFrame(DockManager* manager, int paneId, QWidget* owner);
  int paneId() const { return paneId_; }
  QRect contentRect() const;
  QRect captionRect() const;
  QRect closeBoxRect() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int EdgesAt(QPoint p) const;

  DockManager* manager_;
  int paneId_;
  int sizing_ = 0;  // edges being dragged: 1 left, 2 right, 4 top, 8 bottom
  QPoint pressGlobal_;
  QRect pressGeometry_;
  bool closePressed_ = false;
};

// The hatched outline shown while a pane is dragged.
class DragOutline : public QWidget {
 public:
  explicit DragOutline(QWidget* owner);
  void Place(const QRect& global);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// True when the window system can make windows translucent (a compositor runs).
bool DetectTranslucency();

class DockManager : public QObject {
  Q_OBJECT

 public:
  // host: the main window's client area, which the docked panes fill.
  explicit DockManager(QWidget* host);
  ~DockManager() override;

  QWidget* host() const { return host_; }
  DockTree& tree() { return tree_; }
  const DockTree& tree() const { return tree_; }

  // side 0 makes a floating pane; otherwise the pane goes beside the node numbered
  // parentNumber (0: into the root). Returns the window to parent the pane's content to.
  QWidget* AddPane(int side, int parentNumber, const QString& caption, int x, int y, int width,
                   int height, int kind, uint32_t flags, int paneId, bool visible);
  QWidget* PaneWindow(int paneId) const;
  // Any argument given (a client, a size of 0 or more, a caption) replaces the pane's.
  void SetPane(int paneId, QWidget* client, int width = -1, int height = -1,
               const QString* caption = nullptr);
  void ShowPane(int paneId, bool show, bool relayout = true, bool now = true);
  bool PaneVisible(int paneId) const;
  void Relayout();

  std::vector<DockFrame> SaveLayout() const;
  // A broken or empty layout gives the default arrangement (and false).
  bool LoadLayout(const std::vector<DockFrame>& layout, bool applyVisibility);
  void CreateDefaultLayout();

  bool translucencyAvailable() const { return layered_; }
  void SetTranslucencyAvailable(bool on) { layered_ = on; }
  void SetTranslucent(int paneId, bool on);

  // Pane dragging, from a caption bar or a floating frame's caption (screen points).
  void BeginDrag(int paneId, QPoint global);
  void DragMove(QPoint global, bool ctrl);
  void EndDrag(QPoint global, bool ctrl);
  bool dragging() const { return drag_.active; }
  DragOutline* outline() const { return outline_; }

  DockCaption* captionBar(int paneId) const;
  FloatingFrame* floatingFrame(int paneId) const;
  QWidget* paneClient(int paneId) const;

  // Right-click menus ("Hide" for captions, "Transparent" for floating frames).
  void CaptionMenu(int paneId, QPoint global);
  void FrameMenu(int paneId, QPoint global);
  // A floating frame was moved or sized by the user.
  void FrameGeometryChanged(int paneId, const QRect& geometry);

 signals:
  // The user hid a pane (its close box or "Hide"), or dropped it somewhere new.
  void paneHidden(int paneId);
  void layoutChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct PaneWindows {
    QPointer<QWidget> client;
    DockCaption* caption = nullptr;
    FloatingFrame* frame = nullptr;
  };
  struct DragState {
    int paneId = 0;
    QPoint press;
    QPoint offset;  // press point inside the pane's rectangle
    bool active = false;
    DropTarget target;
    QRect outline;
  };

  DropTarget TargetAt(const DockNode& node, QPoint global, bool ctrl) const;
  void Dock(DockNode& node, DockNode& target, int side);
  void Float(DockNode& node, const QRect& global);
  void PlaceTree(DockNode& node, QWidget* container, const QPoint& offset);
  void PlacePane(DockNode& node, QWidget* container, const QPoint& offset);
  void HidePaneWindows(int paneId);
  void DropFrame(PaneWindows& w);
  void DropCaption(PaneWindows& w);
  void ScheduleRelayout();

  QWidget* host_;
  DockTree tree_;
  std::map<int, PaneWindows> panes_;
  DragState drag_;
  DragOutline* outline_ = nullptr;
  // Splitter dragging.
  SplitterHit splitter_;
  QWidget* splitterBar_ = nullptr;
  int splitterPos_ = 0;
  int splitterGrab_ = 0;  // the press point's distance from the gap's start
  bool layered_ = false;
  bool relayoutPending_ = false;
};

}  // namespace glanc
