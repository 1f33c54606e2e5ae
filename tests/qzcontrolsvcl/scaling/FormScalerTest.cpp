/*
 * Checks what the form scaler does to a running form on a screen of 144 pixels per inch, where 144
 * / 96 makes a scaled form 1.5 times as large, and to a form that is being designed.
 */
#include <QScrollArea>

#include "Platform/ui/Control.h"
#include "controls/vcl/uQzFormScaler.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

TEST(FormScaler, AllowScalingDecidesWhetherAFormGrowsWithTheScreen) {
  ASSERT_EQ(GetScreenPixelsPerInch(), 144);
  for (const bool allow : {false, true}) {
    vcl::AllowScaling = allow;
    TForm form;
    new vcl::TQzFormScaler(&form);
    form.setFont(QFont("DejaVu Sans", 9));
    form.resize(300, 150);
    auto* child = new QWidget(&form);
    child->setGeometry(30, 30, 60, 60);
    ShowActive(form);
    EXPECT_EQ(GetScaled(form), allow);
    EXPECT_EQ(form.grab().size(), allow ? QSize(450, 225) : QSize(300, 150));
    EXPECT_EQ(child->grab().width(), allow ? 90 : 60);
    // Without scaling the pixels stay as given, so the font has to shrink to 9 * 96 / 144 = 6
    // points to keep its proportion to the form.
    EXPECT_EQ(child->font().pointSize(), allow ? 9 : 6);
  }
}

TEST(FormScaler, NormalisesAFormInADesigner) {
  // Only the first font is replaced, in name and size; Arial keeps its 10 points.
  for (const auto& [given, kept] : {std::pair{"MS Sans Serif", "Tahoma 8"}, {"Arial", "Arial 10"}}) {
    TControl<QScrollArea> form;
    form.SetDesigning(true);
    form.setFont(QFont(given, 10));
    const vcl::TQzFormScaler scaler(&form);
    EXPECT_EQ(Format("%s %d", form.font().family().toStdString(), form.font().pointSize()), kept);
    EXPECT_EQ(form.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
}

}  // namespace
}  // namespace qz::test
