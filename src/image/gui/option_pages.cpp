/*
 * Builds the encoders' option widgets and converts their values to and from the fixed-size strings
 * of a settings block. A Create function parses the start values, fills an OptionPage with
 * controls and gives it a commit function; the page keeps the block's address, and a commit
 * message makes it write the controls' values there. The block must therefore stay alive until the
 * last commit. InstallOptionPages hooks the functions into the codec table, from which the save
 * dialog calls them.
 */
#include "image/gui/option_pages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "image/codec_table.h"
#include "ui/ui_message.h"

namespace glanc {
namespace {

// strnlen stops at the field's end, so a string that fills all kSettingSize bytes without a
// terminator is still read within bounds.
std::string_view Setting(const char* field) {
  return std::string_view(field, strnlen(field, kSettingSize));
}

// Clearing the field first removes the tail of a longer old string, and copying at most
// kSettingSize - 1 bytes leaves a terminating zero.
void PutNumber(char* field, int value) {
  std::string text = std::to_string(value);
  std::memset(field, 0, kSettingSize);
  std::memcpy(field, text.data(), std::min(text.size(), size_t{kSettingSize - 1}));
}

// A page: a child widget of the dialog's page area that writes its values into the settings
// block when the dialog is confirmed.
class OptionPage : public QWidget {
 public:
  OptionPage(QWidget* parent, SettingsBlock settings) : QWidget(parent), settings_(settings) {
    // An explicit hide keeps the page from appearing along with its parent; the dialog shows the
    // page of the chosen type.
    hide();
  }
  std::function<void(SettingsBlock)> commit;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == UiMessage::Type()) {
      auto* m = static_cast<UiMessage*>(e);
      if (m->message == kMsgCommand && m->id == kPageCommit && commit) commit(settings_);
      return true;
    }
    return QWidget::event(e);
  }

 private:
  SettingsBlock settings_;
};

QWidget* Parent(void* parent) {
  return static_cast<QWidget*>(parent);
}

QCheckBox* Check(QWidget* page, int number, const char* text, bool on) {
  auto* box = new QCheckBox(text, page);
  box->setObjectName(QString::number(number));
  box->setChecked(on);
  return box;
}

void* CheckPage(void* parent, SettingsBlock settings, int number, const char* text) {
  auto* page = new OptionPage(Parent(parent), settings);
  auto* layout = new QGridLayout(page);
  QCheckBox* box = Check(page, number, text, ParseCheckOption(settings));
  layout->addWidget(box, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  QPointer<QCheckBox> held(box);
  page->commit = [held](SettingsBlock s) {
    if (held) PutNumber(s[0], held->isChecked() ? 1 : 0);
  };
  return page;
}

// The QPointer turns null when Qt deletes the page with its parent, so CreatePnmPage then makes a
// new one instead of returning a dead address.
QPointer<QWidget>& SharedPnmPage() {
  static QPointer<QWidget> page;
  return page;
}

struct PageRow {
  const char* shortName;
  EncoderCreatePageFn create;
  EncoderDestroyPageFn destroy;
};

// Pages of rows with a null destroy are deleted directly by DestroyEncoderPages; the PNM rows
// share one page and need DestroyPnmPage, which clears the shared pointer too.
const PageRow kPageRows[] = {
    {"JPG", CreateJpegPage, nullptr},       {"PNG", CreatePngPage, nullptr},
    {"GIF", CreateGifPage, nullptr},        {"PBM", CreatePnmPage, DestroyPnmPage},
    {"PGM", CreatePnmPage, DestroyPnmPage}, {"PPM", CreatePnmPage, DestroyPnmPage},
};

}  // namespace

bool ParseCheckOption(const char (*settings)[kSettingSize]) {
  // Anything but exactly "0" counts as checked, text such as "no" included.
  return Setting(settings[0]) != "0";
}

JpegOptions ParseJpegOptions(const char (*settings)[kSettingSize]) {
  // A string that does not parse leaves the member's default in place; a quality of 250 becomes
  // 100.
  JpegOptions o;
  if (auto q = ParseInt32(Setting(settings[0]))) o.quality = std::clamp(*q, 1, 100);
  if (auto g = ParseInt32(Setting(settings[1]))) o.gray = *g != 0;
  return o;
}

int ClampPngLevel(const char* text) {
  auto level = ParseInt32(Setting(text));
  if (!level) return 6;
  return std::clamp(*level, 0, 9);
}

PngOptions ParsePngOptions(const char (*settings)[kSettingSize]) {
  PngOptions o;
  o.level = ClampPngLevel(settings[0]);
  if (auto m = ParseInt32(Setting(settings[1]))) o.manual = *m != 0;
  // Bits outside the four filters are dropped: 19 gives 18, which is Sub and Paeth.
  if (auto f = ParseInt32(Setting(settings[2]))) o.filters = *f & (2 | 4 | 8 | 16);
  return o;
}

void* CreateJpegPage(void* parent, SettingsBlock settings) {
  JpegOptions start = ParseJpegOptions(settings);
  auto* page = new OptionPage(Parent(parent), settings);
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel("JPEG Quality", page), 0, 0);
  auto* slider = new QSlider(Qt::Horizontal, page);
  slider->setObjectName("1011");
  slider->setRange(1, 100);
  slider->setValue(start.quality);
  auto* value = new QLabel(QString::number(start.quality), page);
  value->setObjectName("1012");
  // Reserving more width than "100" needs keeps the layout still while the number changes.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance("1000"));
  // The number follows the thumb while it is dragged.
  QObject::connect(slider, &QSlider::valueChanged, value,
                   [value](int v) { value->setText(QString::number(v)); });
  layout->addWidget(slider, 0, 1);
  layout->addWidget(value, 0, 2);
  QCheckBox* gray = Check(page, 1094, "Save as grayscale", start.gray);
  layout->addWidget(gray, 1, 0, 1, 3, Qt::AlignLeft);
  layout->setRowStretch(2, 1);
  page->commit = [slider, gray](SettingsBlock s) {
    PutNumber(s[0], slider->value());
    PutNumber(s[1], gray->isChecked() ? 1 : 0);
  };
  return page;
}

void* CreatePngPage(void* parent, SettingsBlock settings) {
  PngOptions start = ParsePngOptions(settings);
  auto* page = new OptionPage(Parent(parent), settings);
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel("Compression level (0-9)", page), 0, 0);
  auto* level = new QLineEdit(QString::number(start.level), page);
  level->setObjectName("1095");
  level->setMaxLength(kSettingSize - 1);
  level->setMaximumWidth(level->fontMetrics().horizontalAdvance("0000000"));
  layout->addWidget(level, 0, 1, Qt::AlignLeft);
  auto* toggle = new QPushButton(page);
  toggle->setObjectName("1097");
  // As wide as the longer of its two texts, so that it keeps its size when they change.
  int toggleWidth = 0;
  for (const char* text : {"Manual filter", "Auto filter"}) {
    toggle->setText(text);
    toggleWidth = std::max(toggleWidth, toggle->sizeHint().width());
  }
  toggle->setMinimumWidth(toggleWidth);
  layout->addWidget(toggle, 0, 2);
  struct Filter {
    int number;
    const char* text;
    int bit;
  };
  const Filter kFilters[] = {
      {1099, "Sub", 2}, {1100, "Up", 4}, {1101, "Average", 8}, {1102, "Paeth", 16}};
  std::vector<std::pair<QCheckBox*, int>> boxes;
  int column = 0;
  for (const Filter& f : kFilters) {
    QCheckBox* box = Check(page, f.number, f.text, (start.filters & f.bit) != 0);
    // Hidden in Auto mode, the boxes keep their room: the columns, and the toggle button
    // above them, do not move when the mode changes.
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    layout->addWidget(box, 1, column++);
    boxes.emplace_back(box, f.bit);
  }
  layout->setRowStretch(2, 1);
  // The manual state lives on the button: its text names the other mode.
  auto manual = std::make_shared<bool>(start.manual);
  auto show = [toggle, boxes, manual] {
    toggle->setText(*manual ? "Auto filter" : "Manual filter");
    for (auto& [box, bit] : boxes) box->setVisible(*manual);
  };
  show();
  QObject::connect(toggle, &QPushButton::clicked, page, [manual, show] {
    *manual = !*manual;
    show();
  });
  page->commit = [level, boxes, manual](SettingsBlock s) {
    std::string text = level->text().toStdString();
    // The typed text goes through a zeroed field because ClampPngLevel reads one; "12" ends up
    // stored as "9".
    char field[kSettingSize] = {};
    std::memcpy(field, text.data(), std::min(text.size(), size_t{kSettingSize - 1}));
    PutNumber(s[0], ClampPngLevel(field));
    PutNumber(s[1], *manual ? 1 : 0);
    int bits = 0;
    // The boxes are read in Auto mode as well: a hidden box keeps its check mark, so the chosen
    // filters are there again when Manual returns.
    for (auto& [box, bit] : boxes)
      if (box->isChecked()) bits |= bit;
    PutNumber(s[2], bits);
  };
  return page;
}

void* CreateGifPage(void* parent, SettingsBlock settings) {
  return CheckPage(parent, settings, 1128, "Use compression");
}

void* CreatePnmPage(void* parent, SettingsBlock settings) {
  QPointer<QWidget>& shared = SharedPnmPage();
  // Later calls ignore parent and settings: the page keeps the start value and the block of the
  // call that made it, so the rows have to be created with the same block.
  if (!shared) shared = static_cast<QWidget*>(CheckPage(parent, settings, 1118, "Save as binary"));
  return shared.data();
}

void DestroyPnmPage() {
  QPointer<QWidget>& shared = SharedPnmPage();
  // Deleting null does nothing, which lets the second and third PNM rows call this again.
  delete shared.data();
  shared = nullptr;
}

void InstallOptionPages() {
  for (int i = 0; i < EncoderCount(); i++) {
    CodecEntry* row = EncoderAt(i);
    // A row that already has a page maker keeps it, so a repeated run changes nothing.
    if (!row || row->CreatePage) continue;
    for (const PageRow& p : kPageRows) {
      if (!EqualsNoCase(row->short_name, p.shortName)) continue;
      row->CreatePage = p.create;
      row->DestroyPage = p.destroy;
      break;
    }
  }
}

}  // namespace glanc
