/*
 * Drives a real X session to check the tab chain around a code combo box. Tab goes from the edit
 * before it into the combo's code edit, and typing a code there picks the matching text. Tab then
 * reaches the box and the edit after it, and two Shift+Tabs lead back to the code edit.
 */
#include "RealX.h"
#include "Te3_CComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"

#include <gtest/gtest.h>

#include <memory>

// Tab runs through the code edit before its combo box, and Shift+Tab back,
// on a container that orders its controls' tab chain.
TEST(CodeComboRealX, TheCodeEditComesRightBeforeItsComboBox)
{
    REQUIRE_REAL_X();
    auto panel = std::make_unique<Te3_Panel>(nullptr);
    panel->resize(400, 160);
    auto *before = new Te3_Edit(panel.get());
    before->setGeometry(10, 10, 150, 24);
    auto *combo = new Te3_CComboBox(panel.get());
    combo->SetBounds(10, 50, 250, 24);
    combo->SetItemsString(QStringLiteral("DE=Germany\r\nFR=France\r\n"));
    auto *after = new Te3_Edit(panel.get());
    after->setGeometry(10, 90, 150, 24);

    ASSERT_TRUE(RealX::MoveFocus(panel.get(), before, QStringLiteral("Tab"), combo->CodeEdit()));
    // Typed in lower case, "fr" still finds the FR pair and shows its text.
    RealX::Type(QStringLiteral("fr"));
    EXPECT_EQ(combo->Text(), QStringLiteral("France"));
    RealX::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(RealX::WaitFor([combo] { return combo->hasFocus(); }));
    RealX::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(RealX::WaitFor([after] { return after->hasFocus(); }));
    // The first Shift+Tab goes back from the last edit to the box, and the second goes on to the
    // code edit.
    RealX::Keys(QStringLiteral("shift+Tab shift+Tab"));
    EXPECT_TRUE(RealX::WaitFor([combo] { return combo->CodeEdit()->hasFocus(); }));
}
