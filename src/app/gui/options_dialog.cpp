/*
 * Builds the tabbed options dialog from a working copy of the settings, pages_, and applies that
 * copy on OK. The Build methods set the controls from the copy, ReadControls carries their state
 * back, and ApplyOptionsPages either accepts the result or names the page and control to return
 * to. Shortcut keys and file associations bypass ReadControls, because their handlers change
 * pages_ at once. The file extension page starts empty and is filled when first shown. The About
 * box and the handler that opens both dialogs from commands follow at the end.
 */
#include "app/gui/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/help.h"
#include "app/key_handler.h"
#include "app/key_names.h"
#include "base/port.h"
#include "process/resample_kernels.h"
#include "ui/help_viewer.h"
#include "ui/key_translation.h"

namespace glanc {
namespace {

QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from the lowest 8, so 0xC0FF20 gives
// 192, 255, 32. Higher bits are ignored.
QColor Rgb(uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

// Items keep the array's order, so a position in the drop-down is also an index into the array.
// The pages store that position, which ties the meaning of a stored value to the order of the
// texts.
template <size_t n>
QComboBox* Choices(QWidget* parent, const std::array<const char*, n>& items) {
  auto* box = new QComboBox(parent);
  for (const char* item : items) box->addItem(item);
  return box;
}

// The box goes to the end of the layout, so the order of calls is the order on screen.
QCheckBox* Check(QWidget* parent, QBoxLayout* into, const char* text, bool on) {
  auto* box = new QCheckBox(text, parent);
  box->setChecked(on);
  into->addWidget(box);
  return box;
}

// A line of its own: the label, then a slider with its value shown beside it.
QSlider* SliderRow(QWidget* parent, QBoxLayout* into, const char* label, int min, int max,
                   int position) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, parent));
  auto* slider = new QSlider(Qt::Horizontal, parent);
  // The range is set before the position because setValue clamps to it: position 0 in a range of 1
  // to 100 becomes 1, and 1 is what ReadControls later finds.
  slider->setRange(min, max);
  auto* value = new QLabel(parent);
  value->setMinimumWidth(40);
  // The label is the context object of the connection, so the connection ends with the label and
  // the lambda can't reach a deleted one.
  QObject::connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
  row->addWidget(slider, 1);
  row->addWidget(value);
  slider->setValue(position);
  value->setNum(slider->value());  // also when the position is the range's start (no signal)
  into->addLayout(row);
  return slider;
}

// A line of its own: the label, then the drop-down at its natural width.
template <size_t n>
QComboBox* ChoiceRow(QWidget* parent, QBoxLayout* into, const char* label,
                     const std::array<const char*, n>& items, int position) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, parent));
  QComboBox* box = Choices(parent, items);
  box->setCurrentIndex(position);
  row->addWidget(box);
  row->addStretch(1);
  into->addLayout(row);
  return box;
}

// A page's check box: its text, where the dialog keeps it, the value it shows, and a note
// shown on the line under it.
template <class Controls, class Values>
struct CheckRow {
  // The two member pointers tie a control to its value in one place. AddChecks and ReadChecks walk
  // the same rows, so a box is read back into the field it was set from, and a new option needs
  // one new row rather than matching edits in two methods.
  const char* text;
  QCheckBox* Controls::*box;
  bool Values::*value;
  const char* note = nullptr;
};

// Stores the pointer of the box made for a row in controls, where ReadChecks and the dialog find
// it later. The page owns the boxes; controls only refers to them.
template <class Controls, class Values, size_t n>
void AddChecks(QWidget* page, QBoxLayout* into,
               const std::array<CheckRow<Controls, Values>, n>& rows, Controls& controls,
               const Values& values) {
  for (const CheckRow<Controls, Values>& row : rows) {
    controls.*row.box = Check(page, into, row.text, values.*row.value);
    if (row.note) into->addWidget(new QLabel(row.note, page));
  }
}

// The reverse of AddChecks, which must have run on the same rows and controls first: the box
// pointers are followed without a test for null.
template <class Controls, class Values, size_t n>
void ReadChecks(const std::array<CheckRow<Controls, Values>, n>& rows, const Controls& controls,
                Values& values) {
  for (const CheckRow<Controls, Values>& row : rows)
    values.*row.value = (controls.*row.box)->isChecked();
}

using General = OptionsDialog::General;
using Advanced = OptionsDialog::Advanced;
using GeneralCheck = CheckRow<General, GeneralPageValues>;
using AdvancedCheck = CheckRow<Advanced, AdvancedPageValues>;

// In the pages' order, which is also the order Tab goes through them.
const std::array<GeneralCheck, 7> kGeneralChecks = {{
    {"Reverse image drag direction", &General::reverseDrag, &GeneralPageValues::reverseDrag},
    {"Zoom to fit smaller image", &General::zoomToFit, &GeneralPageValues::zoomToFitSmaller},
    {"Show directory structure of archive", &General::archiveFolders,
     &GeneralPageValues::archiveFolders},
    {"Do not show archive content in explorer view", &General::noArchives,
     &GeneralPageValues::noArchivesInExplorer},
    {"Show tooltip while editing", &General::tooltip, &GeneralPageValues::tooltipWhileEditing},
    {"Use single instance of Glancerly", &General::singleInstance,
     &GeneralPageValues::singleInstance, "(hold down shift to start new instance)"},
    {"Show tips at startup", &General::showTips, &GeneralPageValues::showTips},
}};

// The count must match the rows. A larger count would compile, but the extra elements would hold
// null member pointers, which AddChecks and ReadChecks would follow.
const std::array<AdvancedCheck, 6> kAdvancedChecks = {{
    {"Do not load built-in codecs (need restart)", &Advanced::noBuiltInCodecs,
     &AdvancedPageValues::noBuiltInCodecs},
    {"Set apply button as default in edit dialog", &Advanced::applyDefault,
     &AdvancedPageValues::applyButtonDefault},
    {"Do not keep recent directories history", &Advanced::noRecent,
     &AdvancedPageValues::noRecentHistory},
    {"Remember alignment for each folder", &Advanced::rememberAlign,
     &AdvancedPageValues::rememberAlignment},
    {"Create thumbnail while viewing", &Advanced::thumbnails,
     &AdvancedPageValues::thumbnailWhileViewing},
    {"Do not ask to save an edited picture", &Advanced::noSavePrompt,
     &AdvancedPageValues::noSavePrompt},
}};

int Index(const QComboBox* box) {
  return box->currentIndex();
}

}  // namespace

// The keyboard page's list: a key pressed on it becomes the selected row's key.
class ShortcutListWidget : public QTableWidget {
 public:
  explicit ShortcutListWidget(OptionsDialog& dialog) : QTableWidget(&dialog), dialog_(dialog) {}

 protected:
  // Offers the key to the selected row before the table sees it. Keys held with Alt, keys without
  // a translation (key 0) and keys that CaptureShortcutKey turns down go on to the table, which
  // can use them for moving the selection.
  void keyPressEvent(QKeyEvent* event) override {
    TranslatedKey key = TranslateQtKey(event->key(), event->modifiers(), event->nativeScanCode(),
                                       PlatformHasXkbScanCodes());
    bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    int row = currentRow();
    if (!alt && key.key != 0 &&
        CaptureShortcutKey(dialog_.pages_.keys, row, key.key,
                           (event->modifiers() & Qt::ControlModifier) != 0,
                           (event->modifiers() & Qt::ShiftModifier) != 0)) {
      dialog_.RedrawShortcutRow(row);
      // The table must not see a captured key, or it would also act on it, for example by moving
      // to another row. The event stays accepted, so it doesn't travel on to the dialog either,
      // where Enter would mean OK and Escape Cancel.
      return;
    }
    QTableWidget::keyPressEvent(event);
  }

 private:
  OptionsDialog& dialog_;
};

// The working copy is opened in the initializer list because the Build methods called in the body
// read their starting values from pages_.
OptionsDialog::OptionsDialog(QWidget* parent, Options& options, FileAssociations* desktop,
                             Port& port)
    : QDialog(parent),
      options_(options),
      desktop_(desktop),
      port_(port),
      pages_(OpenOptionsPages(options)) {
  setWindowTitle("Options");
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tab1034");
  // This order must match kOptionsPageTitles and the page numbers. PageShown compares the tab
  // index with kPageFileExt, so moving a page here alone would mislabel it or fill the file
  // extension page at the wrong time. The pages are made without a parent; addTab takes them over.
  QWidget* built[kOptionsPageCount] = {BuildGeneral(), BuildKeyboard(),  BuildMouse(),
                                       BuildFileExt(), BuildScrolling(), BuildAdvanced()};
  for (int i = 0; i < kOptionsPageCount; i++)
    tabs_->addTab(built[i], kOptionsPageTitles[static_cast<size_t>(i)]);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  // Enter anywhere but in the lists is OK.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
  QPushButton* help = buttons->button(QDialogButtonBox::Help);
  help->setObjectName("13");
  ConnectHelp(this, help, kHelpOptions);

  // Wide enough for every tab title in one row.
  setMinimumWidth(600);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addWidget(buttons);

  tabs_->setCurrentIndex(pages_.page);
  // Called by hand because setCurrentIndex sends no signal when the tab is already current, as the
  // first one is after the tabs were added. Without it a dialog that opens on the file extension
  // page could show an empty list.
  PageShown(pages_.page);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { PageShown(index); });
}

QWidget* OptionsDialog::BuildGeneral() {
  auto* page = new QWidget;
  const GeneralPageValues& v = pages_.general;
  auto* layout = new QVBoxLayout(page);
  // The start choice stands at the top of the page without a label of its own.
  general.startup = Choices(page, kStartupChoices);
  general.startup->setCurrentIndex(v.startup);
  layout->addWidget(general.startup);
  AddChecks(page, layout, kGeneralChecks, general, v);
  general.dragSpeed = ChoiceRow(page, layout, "Drag speed:", kDragSpeedChoices, v.dragSpeed);
  general.zoomDelta = SliderRow(page, layout, "Zoom in/out delta", 1, 100, v.zoomDelta);
  layout->addStretch(1);
  return page;
}

QWidget* OptionsDialog::BuildKeyboard() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  shortcutList = new ShortcutListWidget(*this);
  // The constructor gave the list the dialog as parent; it belongs to the page, so that it is
  // shown, hidden and deleted with it.
  shortcutList->setParent(page);
  shortcutList->setColumnCount(2);
  shortcutList->setHorizontalHeaderLabels({"Command", "shortcut"});
  shortcutList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  shortcutList->setColumnWidth(1, 115);
  shortcutList->verticalHeader()->hide();
  shortcutList->setSelectionBehavior(QAbstractItemView::SelectRows);
  shortcutList->setSelectionMode(QAbstractItemView::SingleSelection);
  // No cell editor may open: typed keys have to reach keyPressEvent, and a double click has to
  // clear the shortcut.
  shortcutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With cell navigation on, the table would pass Tab to keyPressEvent, where it could be taken
  // for a new shortcut. Off, Tab moves on to the next control.
  shortcutList->setTabKeyNavigation(false);
  // Row r shows entries[r], and the key and double-click handlers use the row number as that
  // index, so the list must not be sorted or filtered on its own. The rows have to exist before
  // RedrawShortcutRow puts items in them.
  shortcutList->setRowCount(static_cast<int>(pages_.keys.entries.size()));
  for (int r = 0; r < shortcutList->rowCount(); r++) RedrawShortcutRow(r);
  connect(shortcutList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // This changes the working copy only; the row is then drawn again from it.
    ClearShortcutKey(pages_.keys, row);
    RedrawShortcutRow(row);
  });
  layout->addWidget(shortcutList, 1);
  layout->addWidget(new QLabel(
      "Select the shortcut to change, and hit the new key / double click to clear", page));
  return page;
}

// Rebuilds both cells of a row from pages_.keys, so it has to run after the change it is meant to
// show.
void OptionsDialog::RedrawShortcutRow(int row) {
  // A table without a current cell reports row -1, which ends here before it could become a huge
  // index through the cast to size_t.
  if (row < 0 || row >= static_cast<int>(pages_.keys.entries.size())) return;
  const CommandEntry& entry = pages_.keys.entries[static_cast<size_t>(row)];
  QColor background = Rgb(ShortcutRowBackground(entry.group));
  // Compared anew on each redraw, so the colour follows the present state of the row and not how
  // often it was edited.
  QColor text = ShortcutRowChanged(pages_.keys, row) ? Rgb(kChangedRowText) : QColor(Qt::black);
  const QString cells[2] = {Q(entry.name), Q(KeyText(entry))};
  for (int c = 0; c < 2; c++) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setBackground(background);
    item->setForeground(text);
    // The table takes over the new item and deletes the one it replaces.
    shortcutList->setItem(row, c, item);
  }
}

QWidget* OptionsDialog::BuildMouse() {
  auto* page = new QWidget;
  auto* layout = new QFormLayout(page);
  for (int i = 0; i < kMouseActionCount; i++) {
    auto* box = new QComboBox(page);
    // The position in the list is what gets stored, not the command: position c stands for the
    // command MouseChoice(c), and CommandName supplies its text.
    for (int c = 0; c < kMouseChoiceCount; c++) box->addItem(Q(CommandName(MouseChoice(c))));
    // Makes room for the whole list without scrolling.
    box->setMaxVisibleItems(kMouseChoiceCount);
    box->setCurrentIndex(pages_.mouse[static_cast<size_t>(i)]);
    mouseLists[static_cast<size_t>(i)] = box;
    layout->addRow(kMouseActionLabels[static_cast<size_t>(i)], box);
  }
  return page;
}

// Only lays out the controls. Their contents come from FillFileExt when the page is first shown,
// and until then ReadControls leaves this page's values alone.
QWidget* OptionsDialog::BuildFileExt() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  FileExt& f = fileExt;
  f.list = new QTableWidget(page);
  f.list->setColumnCount(2);
  f.list->setHorizontalHeaderLabels({"Extension", "Associated?"});
  f.list->setColumnWidth(0, 65);
  f.list->horizontalHeader()->setStretchLastSection(true);
  f.list->verticalHeader()->hide();
  f.list->setSelectionBehavior(QAbstractItemView::SelectRows);
  f.list->setSelectionMode(QAbstractItemView::SingleSelection);
  f.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(f.list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // The flag flips in the working copy first and the cell then repeats it, so the list can't
    // drift from what OK will apply. The desktop's own association is not touched here.
    ToggleAssociation(pages_.fileExt, row);
    if (row >= 0 && row < static_cast<int>(pages_.fileExt.rows.size()))
      fileExt.list->item(row, 1)->setText(
          pages_.fileExt.rows[static_cast<size_t>(row)].associated ? "Yes" : "");
  });
  layout->addWidget(f.list, 1);
  layout->addWidget(new QLabel("Double click to change association", page));
  auto* form = new QFormLayout;
  f.pictureFilter = new QLineEdit(page);
  f.archiveFilter = new QLineEdit(page);
  f.openFilter = new QLineEdit(page);
  form->addRow("Picture file filter", f.pictureFilter);
  form->addRow("Archive file filter", f.archiveFilter);
  form->addRow("Default open file dialog filter", f.openFilter);
  layout->addLayout(form);
  auto* defaults = new QPushButton("Use default filter", page);
  // The defaults go through a scratch value into the two text fields, not into pages_.
  // ReadControls picks them up later, so Cancel still drops them, and the open dialog filter keeps
  // its text.
  connect(defaults, &QPushButton::clicked, this, [this] {
    FileExtPageValues values;
    UseDefaultFilters(values);
    fileExt.pictureFilter->setText(Q(values.pictureFilter));
    fileExt.archiveFilter->setText(Q(values.archiveFilter));
  });
  auto* row = new QHBoxLayout;
  row->addWidget(defaults);
  row->addStretch(1);
  layout->addLayout(row);
  f.desktopLauncher = new QCheckBox("Create desktop shortcut", page);
  f.sendToLauncher = new QCheckBox("Create Send To shortcut", page);
  layout->addWidget(f.desktopLauncher);
  layout->addWidget(f.sendToLauncher);
  return page;
}

void OptionsDialog::FillFileExt() {
  // Once the values are filled, a return to this tab must not load them again, or it would
  // overwrite filters already typed and associations already toggled.
  if (pages_.fileExt.filled) return;
  FillFileExtPage(pages_, options_, desktop_);
  const FileExtPageValues& v = pages_.fileExt;
  // The table ignores items set outside its row count, so the rows are made first.
  fileExt.list->setRowCount(static_cast<int>(v.rows.size()));
  for (size_t r = 0; r < v.rows.size(); r++) {
    int row = static_cast<int>(r);
    fileExt.list->setItem(row, 0, new QTableWidgetItem(Q(v.rows[r].extension)));
    // The cell gets an item even when its text is empty, because the double-click handler calls
    // item(row, 1) and uses the result without testing it.
    fileExt.list->setItem(row, 1, new QTableWidgetItem(v.rows[r].associated ? "Yes" : ""));
  }
  fileExt.pictureFilter->setText(Q(v.pictureFilter));
  fileExt.archiveFilter->setText(Q(v.archiveFilter));
  fileExt.openFilter->setText(Q(v.openDialogFilter));
  fileExt.desktopLauncher->setChecked(v.desktopLauncher);
  fileExt.sendToLauncher->setChecked(v.sendToLauncher);
  // A place the desktop does not have is not offered.
  fileExt.desktopLauncher->setVisible(v.desktopPlace);
  // Hiding a box leaves its check mark as it was, so ReadControls still reads back the value
  // filled in above.
  fileExt.sendToLauncher->setVisible(v.sendToPlace);
}

// The values come from the working copy, and moving a control changes nothing in it: ReadControls
// collects them all together. The two speed sliders share a label and a range of 1 to 50, and
// their group titles tell them apart.
QWidget* OptionsDialog::BuildScrolling() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const ScrollingPageValues& v = pages_.scrolling;
  Scrolling& s = scrolling;

  auto* keyboard = new QGroupBox("Keyboard scroll", page);
  auto* kl = new QVBoxLayout(keyboard);
  // The group box is the parent and its layout takes the row, so the controls appear inside the
  // frame. Passing the page's layout here would place them outside it.
  s.keyboardSpeed = SliderRow(keyboard, kl, "Scroll speed", 1, 50, v.keyboardSpeed);
  s.multiplier = ChoiceRow(
      keyboard, kl, "Holding Shift multiply speed by:", kShiftMultiplierChoices, v.shiftMultiplier);
  layout->addWidget(keyboard);

  auto* automatic = new QGroupBox("Auto Scroll", page);
  auto* al = new QVBoxLayout(automatic);
  s.autoSpeed = SliderRow(automatic, al, "Scroll speed", 1, 50, v.autoSpeed);
  s.wheelAutoScroll =
      Check(automatic, al, "Use mouse wheel to start auto scroll", v.wheelAutoScroll);
  layout->addWidget(automatic);

  s.timer = SliderRow(page, layout, "Timer interval", 1, 200, v.timerPosition);
  s.scrollBars = Check(page, layout, "Display scroll bars", v.scrollBars);
  layout->addStretch(1);
  return page;
}

QWidget* OptionsDialog::BuildAdvanced() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const AdvancedPageValues& v = pages_.advanced;
  Advanced& a = advanced;
  AddChecks(page, layout, kAdvancedChecks, a, v);

  auto* form = new QFormLayout;
  a.zoomFilter = new QComboBox(page);
  // The index in the list is the kernel number given to KernelAt, and it is stored as such.
  // Reordering the kernels would change which one a stored number selects.
  for (int k = 0; k < kKernelCount; k++) a.zoomFilter->addItem(KernelAt(k).name);
  a.zoomFilter->setCurrentIndex(v.zoomFilter);
  form->addRow("Resampling filter for zoom", a.zoomFilter);
  // Any text can be typed. It is judged on OK, and a refusal that names this field brings the user
  // back to it.
  a.undoMemory = new QLineEdit(Q(v.undoMemory), page);
  form->addRow("Memory size for undo (kb)", a.undoMemory);
  a.undoInUse = new QLabel(Q(v.undoInUse), page);
  form->addRow("", a.undoInUse);
  a.printDither = Choices(page, kPrintDitherChoices);
  a.printDither->setCurrentIndex(v.printDither);
  form->addRow("Dither method for printing B/W", a.printDither);
  // The print dialog tells colour from grayscale only; the note says what that leaves.
  a.printDitherNote = new QLabel(kPrintDitherNote, page);
  a.printDitherNote->setWordWrap(true);
  form->addRow("", a.printDitherNote);
  layout->addLayout(form);
  layout->addStretch(1);
  return page;
}

void OptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first control gets the keyboard only once; a later show event would otherwise take the
  // focus from where the user left it.
  if (focused_) return;
  focused_ = true;
  // The keyboard starts on the first control of the page shown.
  QWidget* page = tabs_->currentWidget();
  // The focus chain is a ring through the whole window, so the walk ends when it comes back to the
  // page, and widgets outside the page are passed over. On the scrolling page the group box and
  // the label don't take Tab focus, so the first slider gets it.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    // Visibility is asked relative to the page, which skips the boxes that FillFileExt has hidden.
    if (page->isAncestorOf(w) && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  }
}

// Runs from the constructor for the opening tab and from the tab signal afterwards. Filling here
// spares the work on the file extension page for a user who never opens it.
void OptionsDialog::PageShown(int index) {
  pages_.page = index;
  if (index == kPageFileExt) FillFileExt();
}

// Shortcut keys and associations are missing here on purpose of their handlers: those write to
// pages_ directly. The rest of the controls count only once this has run, so it must come before
// pages_ is applied or handed out.
void OptionsDialog::ReadControls() {
  pages_.page = tabs_->currentIndex();
  GeneralPageValues& g = pages_.general;
  g.startup = Index(general.startup);
  ReadChecks(kGeneralChecks, general, g);
  g.dragSpeed = Index(general.dragSpeed);
  g.zoomDelta = general.zoomDelta->value();

  for (size_t i = 0; i < mouseLists.size(); i++) pages_.mouse[i] = Index(mouseLists[i]);

  FileExtPageValues& f = pages_.fileExt;
  // If the page was never shown its controls are still blank, and reading them would replace the
  // filters with empty texts and clear both launcher flags.
  if (f.filled) {
    f.pictureFilter = fileExt.pictureFilter->text().toStdString();
    f.archiveFilter = fileExt.archiveFilter->text().toStdString();
    f.openDialogFilter = fileExt.openFilter->text().toStdString();
    f.desktopLauncher = fileExt.desktopLauncher->isChecked();
    f.sendToLauncher = fileExt.sendToLauncher->isChecked();
  }

  ScrollingPageValues& s = pages_.scrolling;
  s.keyboardSpeed = scrolling.keyboardSpeed->value();
  s.shiftMultiplier = Index(scrolling.multiplier);
  s.autoSpeed = scrolling.autoSpeed->value();
  s.wheelAutoScroll = scrolling.wheelAutoScroll->isChecked();
  s.timerPosition = scrolling.timer->value();
  s.scrollBars = scrolling.scrollBars->isChecked();

  AdvancedPageValues& a = pages_.advanced;
  ReadChecks(kAdvancedChecks, advanced, a);
  a.zoomFilter = Index(advanced.zoomFilter);
  // Blanks around the number are dropped, so " 2048 " is handed on as "2048".
  a.undoMemory = advanced.undoMemory->text().trimmed().toStdString();
  a.printDither = Index(advanced.printDither);
}

// Not const because it reads the controls first. The reference is to the dialog's own copy: it
// must not outlive the dialog, and later edits show in it after another read.
const OptionsPages& OptionsDialog::pages() {
  ReadControls();
  return pages_;
}

// The dialog closes only when the values were accepted. Otherwise it stays open with the user's
// entries in place and leads to the one that was refused.
void OptionsDialog::accept() {
  ReadControls();
  OptionsOkResult result = ApplyOptionsPages(pages_, options_, desktop_);
  if (result.ok) {
    QDialog::accept();
    return;
  }
  // The page is switched before the message, so the user sees what it is about, and the focus is
  // set after it, when the message box no longer holds the keyboard.
  tabs_->setCurrentIndex(result.page);
  ShowMessage(port_, result.message, result.caption, MessageButtons::Ok, MessageIcon::Error);
  if (result.focus == OptionsOkResult::Focus::kUndoMemory) {
    advanced.undoMemory->setFocus();
    // With the text selected, the next typing replaces the refused value.
    advanced.undoMemory->selectAll();
  } else if (result.focus == OptionsOkResult::Focus::kShortcutRow) {
    // Selecting the row also makes it current, and keyPressEvent works on the current row. With
    // the focus set as well, the next key pressed is offered to the refused shortcut without a
    // click.
    shortcutList->selectRow(result.shortcutRow);
    shortcutList->scrollToItem(shortcutList->item(result.shortcutRow, 0));
    shortcutList->setFocus();
  }
}

void OptionsDialog::reject() {
  // Only the open tab is brought up to date. ReadControls isn't called, so typed texts, boxes and
  // sliders are given up.
  pages_.page = tabs_->currentIndex();
  CancelOptionsPages(pages_, options_);
  QDialog::reject();
}

// Blocks until the dialog closes. True means the values were applied, since accept ends the dialog
// only after ApplyOptionsPages reported success; Cancel and closing the window give false.
bool ShowOptions(QWidget* owner, Options& options, FileAssociations* desktop, Port& port) {
  OptionsDialog dialog(owner, options, desktop, port);
  return dialog.exec() == QDialog::Accepted;
}

// The version stands here and again in the title set by ShowAbout, so both have to be changed
// together.
QString AboutText() {
  return "Glancerly 4.2\n"
         "A fast picture viewer and converter for the Linux desktop: folders and archives are "
         "browsed as one list of pictures, which can be viewed, edited, converted in batches, "
         "printed and searched for duplicates.\n"
         "\n"
         "Glancerly is built on these libraries, with thanks to their authors:\n"
         "- Qt 6 (The Qt Company), GNU LGPL version 3\n"
         "- zlib (Jean-loup Gailly and Mark Adler), zlib licence\n"
         "- libpng (the PNG Reference Library authors), PNG Reference Library licence\n"
         "- libjpeg-turbo, based on the work of the Independent JPEG Group, IJG licence and "
         "BSD 3-clause licence\n"
         "- LibTIFF (Sam Leffler, Silicon Graphics and others), LibTIFF licence\n"
         "- libarchive (Tim Kientzle and others), BSD 2-clause licence\n"
         "- cairo (the cairo authors), GNU LGPL version 2.1 or Mozilla Public Licence 1.1\n"
         "- SANE (the SANE project), GNU GPL version 2 with the SANE exception\n"
         "- OpenJPEG (for the JPEG 2000 plug-in), BSD 2-clause licence\n";
}

// The box lives on the stack and the widgets inside it are its children, so they go when the
// method returns.
void ShowAbout(QWidget* owner) {
  QDialog box(owner);
  box.setWindowTitle(QString("About %1 ver %2").arg("Glancerly", "4.2"));
  auto* layout = new QGridLayout(&box);
  auto* icon = new QLabel(&box);
  QIcon programIcon = QApplication::windowIcon();
  // A program started without an icon of its own shows the style's information icon instead of an
  // empty space.
  if (programIcon.isNull())
    programIcon = box.style()->standardIcon(QStyle::SP_MessageBoxInformation);
  icon->setPixmap(programIcon.pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  layout->addWidget(icon, 0, 0);
  auto* text = new QPlainTextEdit(AboutText(), &box);
  text->setObjectName("aboutText");
  text->setReadOnly(true);
  QPalette pal = text->palette();
  // Background and text colour are set as a pair. With only the background fixed, a dark theme
  // would leave light text on white.
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  text->setPalette(pal);
  text->setMinimumSize(460, 260);
  layout->addWidget(text, 0, 1);
  auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  // The button row spans both columns, the icon's and the text's.
  layout->addWidget(ok, 1, 0, 1, 2);
  box.exec();
}

OptionsGui::OptionsGui(QWidget* mainWindow, Options& options, FileAssociations* desktop, Port& port,
                       std::function<void()> applied)
    : owner_(mainWindow),
      options_(options),
      desktop_(desktop),
      port_(port),
      applied_(std::move(applied)) {}

// The result tells whether the command belongs here, not what the user chose: a cancelled options
// dialog still returns true. The owner and the command's parameter play no part.
bool OptionsGui::HandleCommand(CommandOwner, CommandId command, uint32_t) {
  if (command == kCmdAbout) {
    ShowAbout(owner_);
    return true;
  }
  if (command != kCmdOptions) return false;
  // The callback runs after OK only. It may be empty, and calling an empty std::function would
  // throw, hence the test.
  if (ShowOptions(owner_, options_, desktop_, port_) && applied_) applied_();
  return true;
}

}  // namespace glanc
