// The list control as a window on Qt's offscreen platform: what its owner is told for
// clicks, keys and the header, column resizing, and label editing.
#include "ui/list_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input.h"

namespace glanc {
namespace {

struct Owner {
  std::vector<std::string> names;
  std::vector<std::string> log;  // "<code> <item> <column> [text]", display data left out
  bool allowEdit = true;
  std::function<int(const std::string&)> save = [](const std::string&) { return 1; };
  std::function<void()> duringSave;

  static int Notify(void* self, ListNotify& n, int code) {
    auto* o = static_cast<Owner*>(self);
    if (code == kListDisplayData) {
      n.text = n.column == 0 ? o->names[static_cast<size_t>(n.item)] : std::to_string(n.item);
      return 1;
    }
    o->log.push_back(std::to_string(code) + " " + std::to_string(n.item) + " " +
                     std::to_string(n.column) + (n.text.empty() ? "" : " " + n.text));
    switch (code) {
      case kListBeginEdit:
        return o->allowEdit ? 1 : 0;
      case kListEndEdit: {
        if (o->duringSave) o->duringSave();
        int accepted = o->save(n.text);
        if (accepted) o->names[static_cast<size_t>(n.item)] = n.text;
        return accepted;
      }
      default:
        return 0;
    }
  }
};

struct ListControlTest : testing::Test {
  Owner owner;  // outlives the window, which may still report a focus loss as it goes
  QWidget top;
  ListControl* list = nullptr;

  void SetUp() override {
    for (int i = 0; i < 40; i++) owner.names.push_back("item" + std::to_string(i));
    top.resize(600, 400);
    list = new ListControl(&top, 1);
    list->notify = &Owner::Notify;
    list->owner = &owner;
    list->AddColumn(0, kColumnIcon | kColumnStretch, 300, "Name");
    list->AddColumn(1, kColumnRight, 80, "Size");
    list->AddColumn(2, kColumnRight, 100, "Date");
    list->setGeometry(0, 0, 600, 400);
    list->SetListLayout(kListDetails, 0, 0);
    list->SetItemCount(40);
    list->show();
    top.show();
    Pump();
  }
  // The middle of the text of item's column.
  QPoint TextOf(int item, int column) {
    const ListColumn& c = list->geometry().columns[static_cast<size_t>(column)];
    QRect cell = list->ItemRect(item);
    return cell.topLeft() + QPoint(c.text.left + 4, c.text.top + c.text.Height() / 2);
  }
};

TEST_F(ListControlTest, ClicksKeysAndTheHeaderReachTheOwner) {
  int header = list->geometry().headerHeight;
  ASSERT_GT(header, 0);
  Click(list, TextOf(3, 0));
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{3});
  Press(list, TextOf(5, 1), Qt::LeftButton, Qt::ShiftModifier);
  Release(list, TextOf(5, 1), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(list->SelectedItems(), (std::vector<int>{3, 4, 5}));
  Press(list, TextOf(4, 0), Qt::LeftButton, Qt::ControlModifier);
  Release(list, TextOf(4, 0), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedItems(), (std::vector<int>{3, 5}));
  EXPECT_EQ(list->focusItem(), 4);

  Click(list, QPoint(list->geometry().columns[0].width + 30, header / 2));  // Size's title
  SendMouse(list, QEvent::MouseButtonDblClick, TextOf(7, 0), Qt::LeftButton, Qt::LeftButton);
  Click(list, TextOf(8, 2), Qt::RightButton);
  Click(list, QPoint(10, list->ItemRect(39).bottom() + 1000), Qt::RightButton);  // outside
  Click(list, QPoint(10, header / 2), Qt::RightButton);                          // the header
  Key(list, Qt::Key_Return);
  // Enter names the focused item (the double click and the right click did not move it).
  EXPECT_EQ(owner.log,
            (std::vector<std::string>{"-108 -1 1", "-3 7 0", "-5 8 2", "-5 -1 0", "256 4 0"}));

  // Keys: End, Shift+Home, Ctrl+Up moves the focus alone, Ctrl+Space flips it.
  owner.log.clear();
  Key(list, Qt::Key_End);
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{39});
  EXPECT_GT(list->geometry().offset.y, 0);  // scrolled to show it
  Key(list, Qt::Key_Up, Qt::ControlModifier);
  Key(list, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedItems(), (std::vector<int>{38, 39}));
  Key(list, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(list->SelectedItems().size(), 40u);
  // A letter no one takes finds the next item beginning with it.
  owner.names[12] = "zebra";
  Key(list, Qt::Key_Z, Qt::NoModifier, "z");
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{12});
  EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), "-170 0 0"), owner.log.end())
      << "offered to the owner first";
}

TEST_F(ListControlTest, DraggingAColumnBorderMovesWidthToTheNextColumn) {
  const ListGeometry& g = list->geometry();
  int name = g.columns[0].width, size = g.columns[1].width;
  QPoint border(name, g.headerHeight / 2);
  Press(list, border);
  Move(list, border + QPoint(-50, 0), Qt::LeftButton);
  Release(list, border + QPoint(-50, 0));
  EXPECT_EQ(g.columns[1].width, size + 50);
  EXPECT_EQ(g.columns[0].width + g.columns[1].width, name + size);
  EXPECT_EQ(g.columns[2].width, 100);
}

TEST_F(ListControlTest, LabelEditsAreAcceptedRefusedOrLeft) {
  // Refused by the owner: no box.
  owner.allowEdit = false;
  EXPECT_FALSE(list->BeginEdit(2, 0));
  EXPECT_EQ(list->editBox(), nullptr);
  owner.allowEdit = true;

  ASSERT_TRUE(list->BeginEdit(2, 0));
  QLineEdit* box = list->editBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "item2");
  EXPECT_EQ(box->selectedText(), "item2");
  EXPECT_EQ(list->SelectedItems(), std::vector<int>{2});
  // Unchanged: closes without asking.
  Key(box, Qt::Key_Return);
  EXPECT_EQ(list->editBox(), nullptr);

  // A refused save keeps the box; an accepted one closes it.
  ASSERT_TRUE(list->BeginEdit(2, 0));
  box = list->editBox();
  box->setText("taken");
  owner.save = [](const std::string& text) { return text == "taken" ? 0 : 1; };
  Key(box, Qt::Key_Return);
  ASSERT_EQ(list->editBox(), box);
  box->setText("free");
  Key(box, Qt::Key_Return);
  EXPECT_EQ(list->editBox(), nullptr);
  EXPECT_EQ(owner.names[2], "free");

  // Escape closes without saving.
  ASSERT_TRUE(list->BeginEdit(3, 0));
  list->editBox()->setText("gone");
  Key(list->editBox(), Qt::Key_Escape);
  EXPECT_EQ(list->editBox(), nullptr);
  EXPECT_EQ(owner.names[3], "item3");

  // A count change closes the box unsaved.
  ASSERT_TRUE(list->BeginEdit(4, 0));
  list->editBox()->setText("lost");
  list->SetItemCount(40);
  EXPECT_EQ(list->editBox(), nullptr);
  EXPECT_EQ(owner.names[4], "item4");
}

TEST_F(ListControlTest, AFocusLossWhileARefusalIsReportedIsNoSecondSave) {
  QLineEdit elsewhere(&top);
  elsewhere.setGeometry(0, 380, 100, 20);
  elsewhere.show();
  top.activateWindow();
  ASSERT_TRUE(list->BeginEdit(1, 0));
  QLineEdit* box = list->editBox();
  box->setFocus();
  Pump();
  box->setText("taken");
  owner.save = [](const std::string&) { return 0; };
  // Reporting the refusal takes the focus (as a message box does).
  owner.duringSave = [&] {
    elsewhere.setFocus();
    Pump();
  };
  owner.log.clear();
  Key(box, Qt::Key_Return);
  Pump();
  ASSERT_EQ(list->editBox(), box);
  int saves = 0;
  for (const std::string& line : owner.log) saves += line.rfind("-106", 0) == 0 ? 1 : 0;
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(box->hasFocus());
  owner.duringSave = nullptr;
  list->CloseEdit();
}

TEST_F(ListControlTest, AQuietSecondClickOnTheSelectedLabelEdits) {
  Click(list, TextOf(6, 0));
  ASSERT_EQ(list->SelectedItems(), std::vector<int>{6});
  Click(list, TextOf(6, 0));
  for (int i = 0; i < 300 && !list->editBox(); i++) {
    Pump(1);
    QThread::msleep(5);
  }
  ASSERT_NE(list->editBox(), nullptr);
  EXPECT_EQ(list->editItem(), 6);
  EXPECT_EQ(owner.log.front(), "-105 6 0");
}

TEST_F(ListControlTest, ThumbnailsLayoutArrangesRowsOfCells) {
  list->SetListLayout(kListThumbnails, 100, 80);
  const ListGeometry& g = list->geometry();
  EXPECT_EQ(g.itemWidth, 104);
  EXPECT_EQ(g.itemHeight, 3 * g.textHeight + 84);
  EXPECT_EQ(g.itemsPerRow, 5);  // 583 of 600 once the bar is there: 5 and 63 of 104
  EXPECT_TRUE(list->verticalBar()->isVisible());
  // List: the rows that fit the height left under the horizontal bar.
  for (int i = 40; i < 400; i++) owner.names.push_back("more" + std::to_string(i));
  list->SetItemCount(400);
  list->SetListLayout(kListList, 0, 0);
  EXPECT_TRUE(list->horizontalBar()->isVisible());
  int rows = g.rowsPerColumn, h = g.itemHeight;
  EXPECT_LE(rows * h, g.viewHeight + h / 5);
  EXPECT_GT(rows * h, g.viewHeight - h);
  EXPECT_LT(g.viewHeight, 400);
}

}  // namespace
}  // namespace glanc
