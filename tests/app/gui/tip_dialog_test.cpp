// The tip dialog on Qt's offscreen platform: "Next tip" walks the tips and wraps, nextTip
// follows, "Show tips at startup" is kept when the dialog closes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "app/gui/tip_dialog.h"

namespace glanc {
namespace {

TEST(TipDialog, NextTipWalksTheTipsAndTheBoxIsKept) {
  Options o;
  o.nextTip = 1;
  TipDialog dialog(nullptr, {"first", "second", "third"}, o);
  EXPECT_EQ(dialog.text()->text(), "second");
  EXPECT_EQ(o.nextTip, 2);
  EXPECT_FALSE(dialog.showAtStartup()->isChecked());
  dialog.NextTip();
  EXPECT_EQ(dialog.text()->text(), "third");
  dialog.NextTip();
  EXPECT_EQ(dialog.text()->text(), "first");
  EXPECT_EQ(o.nextTip, 1);
  dialog.showAtStartup()->setChecked(true);
  dialog.accept();
  EXPECT_TRUE(o.generalFlags & kOptShowTipsAtStartup);

  TipDialog off(nullptr, {"only"}, o);
  EXPECT_TRUE(off.showAtStartup()->isChecked());
  off.showAtStartup()->setChecked(false);
  off.reject();
  EXPECT_FALSE(o.generalFlags & kOptShowTipsAtStartup);
}

}  // namespace
}  // namespace glanc
