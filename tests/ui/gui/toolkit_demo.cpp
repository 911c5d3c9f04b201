/*
 * Builds a main window from the toolkit's bars, combo fields and dock panes, fills it with sample
 * data and records what the widgets report back. The constructor makes the toolbar pictures first,
 * then the bars with their items, and hands them to the dock manager once each bar has been laid
 * out and knows its height. Clicks and menu requests come back as UiMessage events: the event
 * handler logs the ids of the kinds it knows in public vectors and answers a menu request with a
 * sample menu. Alt+key presses are passed from the window to the bars.
 */
#include "toolkit_demo.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include "base/key_code.h"
#include "ui/paint.h"
#include "ui/texture_maker.h"
#include "ui/ui_message.h"

namespace glanc {

namespace {

const std::vector<std::string> kRecent = {"/home/ann/Pictures", "/home/ann/Pictures/2004",
                                          "/media/card/DCIM", "/home/ann/comics/Tintin.cbz",
                                          "/srv/scans"};
// The order matters to the type-ahead test: row 1 is the one name starting with 2, and rows 7 and
// 8, Snow and Summer, are the only ones starting with S.
const std::vector<std::string> kFolders = {"Pictures", "2004",    "Holidays",  "Family",
                                           "Garden",   "Harbour", "Mountains", "Snow",
                                           "Summer",   "Trains",  "Winter",    "Zoo"};
const std::vector<std::string> kMembers = {"page001.jpg", "page002.jpg", "page003.png"};

// Row source for the combo fields: data is the vector given to the field's constructor. A row
// outside 0 to size - 1 leaves the text as it was, and the picture argument is not touched.
void Rows(void* data, int row, std::string* text, const QPixmap**) {
  auto* rows = static_cast<const std::vector<std::string>*>(data);
  if (row >= 0 && static_cast<size_t>(row) < rows->size())
    *text = (*rows)[static_cast<size_t>(row)];
}

// Arrays at namespace scope last for the whole program, so a toolbar item may refer to them for as
// long as it exists.
const char kOpenTip[] = "Open a file";
const char kGoUpTip[] = "Go up";

}  // namespace

void PressCounter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(96, 96, 96));
  p.setPen(Qt::white);
  p.drawText(rect(), Qt::AlignCenter, "picture view");
}

// The kind is the id of the heading that asked. Line positions matter for 11: the tests expect the
// separator at 2, the disabled line at 3 and the exit line at 4.
PtrList<MenuItem> ToolkitDemo::SampleMenu(int kind) {
  PtrList<MenuItem> items;
  auto add = [&](std::unique_ptr<MenuItem> item) { items.push_back(std::move(item)); };
  switch (kind) {
    case 14: {
      add(MakeHeading(30044, "&Add to favorites\tCtrl+D"));
      add(MakeHeading(30045, "&Organize favorites..."));
      add(MakeSeparator());
      add(MakeTextItem(0, "Recent folders"));
      // The path holds a real ampersand, which would otherwise mark an access key, so it is
      // escaped. With no marked letter in the path, the key '1' is given separately.
      add(MakeHeading(3584, EscapeAmpersands("/home/ann/Tom & Jerry"), '1'));
      add(MakeHeading(3585, "/home/ann/Pictures/2004", '2'));
      add(MakeSeparator());
      auto clear = MakeHeading(30121, "&Clear recent folders");
      // Flags are set before the move, since the local pointer is empty afterwards.
      clear->flags |= kItemDisabled;
      add(std::move(clear));
      auto keep = MakeHeading(30122, "&Keep recent folders\tCtrl+K");
      keep->flags |= kItemPressed;
      add(std::move(keep));
      break;
    }
    case 11: {
      add(MakeHeading(30001, "&Open\tCtrl+O"));
      add(MakeHeading(30003, "Open &location...\tCtrl+L"));
      add(MakeSeparator());
      auto exportImages = MakeHeading(30120, "&Export toolbar images");
      exportImages->flags |= kItemDisabled;
      add(std::move(exportImages));
      add(MakeHeading(30035, "E&xit\tAlt+X"));
      break;
    }
    case 13: {
      add(MakeHeading(30022, "Zoom in\tNum +", 'z'));
      add(MakeHeading(30023, "Zoom out\tNum -", 'o'));
      auto cont = MakeHeading(30038, "&Continuous pages");
      cont->flags |= kItemPressed;
      add(std::move(cont));
      break;
    }
    default:
      // Other headings get two made-up lines with ids from the last three digits: 10010 gives
      // 30010 and 30510, 12 gives 30012 and 30512.
      add(MakeHeading(30000 + kind % 1000, "&First line of " + std::to_string(kind)));
      add(MakeHeading(30500 + kind % 1000, "&Second line"));
      break;
  }
  return items;
}

ToolkitDemo::ToolkitDemo() {
  setObjectName("GlancFrame");
  setWindowTitle("Glancerly");
  resize(820, 560);
  setFocusPolicy(Qt::StrongFocus);
  MakeToolbarImages(BuiltinToolbarStrip(true), &images);

  dock = new DockManager(this);

  menuBar = new Toolbar(this, 100, true);
  menuBar->SetMinRowHeight(20);
  menuBar->SetMessageTarget(this);
  // These ids come back as the id of a build-menu message and select the case in SampleMenu.
  for (auto [cmd, text] : std::vector<std::pair<int, const char*>>{{11, "&File"},
                                                                   {12, "&Edit"},
                                                                   {13, "&View"},
                                                                   {14, "Fav&orite"},
                                                                   {15, "&Tools"},
                                                                   {16, "&Help"}})
    menuBar->AddItem(MakeHeading(cmd, text));
  menuBar->AddItem(MakeSeparator());
  menuBar->AddItem(MakeHeading(20003, "&Mode"));
  menuBar->AddItem(MakeHeading(20004, "&Sort"));
  menuBar->AddItem(MakeTextItem(30019, std::string(39, ' ') + "Ready", 300));

  toolbar = new Toolbar(this, 101);
  toolbar->SetMinRowHeight(23);
  toolbar->SetMessageTarget(this);
  auto button = [](Toolbar* bar, int cmd, int picture, const char* tip = nullptr) {
    auto item = MakePictureButton(cmd, picture);
    item->tooltip = tip;
    bar->AddItem(std::move(item));
  };
  button(toolbar, 30013, 0);
  button(toolbar, 30001, 1, kOpenTip);
  toolbar->AddItem(MakeSeparator());
  // The field is made as a child of the bar and then added as an item under the same number,
  // 30002, which its messages carry. The const_cast only satisfies the void* parameter; Rows reads
  // the vector and does not change it.
  address = new ComboField(Rows, const_cast<std::vector<std::string>*>(&kRecent), true, toolbar,
                           30002, 0, 0, 200, 120);
  address->SetRowCount(static_cast<int>(kRecent.size()));
  address->SetFieldText("/home/ann/Pictures");
  toolbar->AddWindow(address, 30002);
  button(toolbar, 30003, 2);
  toolbar->AddItem(MakeSeparator());
  folders = new ComboField(Rows, const_cast<std::vector<std::string>*>(&kFolders), false, toolbar,
                           30004, 0, 0, 120, 100);
  folders->SetRowCount(static_cast<int>(kFolders.size()));
  folders->SelectFieldRow(0);
  toolbar->AddWindow(folders, 30004);
  toolbar->AddItem(MakeSeparator());
  button(toolbar, 30058, 3, kGoUpTip);
  // Makes commands 30006 to 30009 with pictures 4 to 7; the next line disables 30006 and 30007.
  // FindItem's result is dereferenced unchecked, so the buttons must be added first.
  for (int i = 0; i < 4; i++) button(toolbar, 30006 + i, 4 + i);
  for (int i = 0; i < 2; i++) toolbar->SetEnabled(*toolbar->FindItem(30006 + i), false);
  button(toolbar, 30035, 8);
  toolbar->SetVisible(*toolbar->FindItem(30035), false);

  secondary = new Toolbar(this, 102);
  secondary->SetMinRowHeight(23);
  secondary->SetMessageTarget(this);
  button(secondary, 30066, 9);
  button(secondary, 30068, 10);
  button(secondary, 30067, 11);
  secondary->AddItem(MakeSeparator());
  archives = new ComboField(Rows, const_cast<std::vector<std::string>*>(&kMembers), false,
                            secondary, 30063, 0, 0, 110, 100);
  archives->SetRowCount(static_cast<int>(kMembers.size()));
  archives->SelectFieldRow(1);
  secondary->AddWindow(archives, 30063);
  secondary->AddItem(MakeSeparator());
  secondary->AddItem(MakeTextItem(30017, "1024 x 768 x 24", 110));
  button(secondary, 30030, 12);
  secondary->AddItem(MakeSeparator(2001));
  button(secondary, 30011, 13);
  secondary->AddItem(MakeSeparator(2002));
  button(secondary, 30010, 14);
  secondary->SetPressed(30010, true);
  secondary->AddItem(MakeSeparator(2003));
  secondary->AddItem(MakeHeading(10010, "&Image"));
  secondary->AddItem(MakeHeading(10011, "&Colors"));
  auto insert = MakeHeading(10012, "I&nsert");
  insert->flags |= kItemDisabled;
  secondary->AddItem(std::move(insert));

  // The main window gives the bars the docking manager's caption font.
  QFont captionFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  for (Toolbar* bar : {menuBar, toolbar, secondary}) {
    bar->SetBarFont(captionFont);
    bar->SetPictures(&images);
    bar->SetTexture(bar == menuBar ? kTextureRamp : kTextureNoise);
  }

  view = new PressCounter(this);
  auto* tree = new QTreeWidget(this);
  tree->setHeaderHidden(true);
  auto* home = new QTreeWidgetItem(tree, QStringList{"/home/ann"});
  for (const char* name : {"Pictures", "comics", "scans"})
    new QTreeWidgetItem(home, QStringList{name});
  tree->expandAll();
  dirTree = tree;
  auto* list = new QListWidget(this);
  for (const char* name :
       {"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "harbour.png", "snow.tif"})
    list->addItem(name);
  pictureList = list;

  dock->SetPane(kPaneMain, view);
  QString treeCaption = "Directory Tree", listCaption = "Picture List";
  dock->SetPane(kPaneDirectoryTree, dirTree, 180, -1, &treeCaption);
  dock->SetPane(kPanePictureList, pictureList, -1, -1, &listCaption);
  for (auto [pane, bar] : {std::pair{kPaneMenuBar, menuBar}, std::pair{kPaneToolbar, toolbar},
                           std::pair{kPaneSecondaryToolbar, secondary}}) {
    // Plain copies, because a lambda in C++17 cannot capture structured bindings.
    Toolbar* b = bar;
    int id = pane;
    // The layout must run before the height is read for the pane. Later changes arrive through
    // heightChanged, which passes on only the new height; with dock as the context object, the
    // connection ends when dock is destroyed.
    b->LayoutBar(false);
    dock->SetPane(id, b, -1, b->model().height);
    QObject::connect(b, &Toolbar::heightChanged, dock,
                     [this, id](int h) { dock->SetPane(id, nullptr, -1, h); });
  }
  // The picture list is not shown here, so code that needs it calls ShowPane first.
  dock->ShowPane(kPaneSecondaryToolbar, true);
  dock->ShowPane(kPaneDirectoryTree, true);
}

// The widget pointers do not own anything: the widgets were created with parents, and Qt deletes
// children with their parent.
ToolkitDemo::~ToolkitDemo() = default;

bool ToolkitDemo::event(QEvent* e) {
  if (e->type() == UiMessage::Type()) {
    auto* m = static_cast<UiMessage*>(e);
    if (m->message == kMsgBuildMenu) {
      // The request is logged before the menu is built, so it counts even when the sender is gone
      // or is not a Toolbar; the cast then gives null and no menu opens.
      menuRequests.push_back(m->id);
      if (auto* bar = qobject_cast<Toolbar*>(m->from.data()))
        bar->ShowMenu(this, m->id, SampleMenu(m->id));
    } else if (m->message == kMsgCommand) {
      commands.push_back(m->id);
      codes.push_back(m->code);
    } else if (m->message == kMsgComboEnter) {
      comboEnters.push_back(m->id);
    }
    // Every UiMessage counts as handled, also one of a kind that is not logged.
    return true;
  }
  return QWidget::event(e);
}

// The main loop offers Alt+key to the menu bar, then to the secondary toolbar.
void ToolkitDemo::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & Qt::AltModifier) {
    uint32_t key = ToolkitKey(e->key());
    if (menuBar->HandleAccessKey(key, true) || secondary->HandleAccessKey(key, true)) return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace glanc
