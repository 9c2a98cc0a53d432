/*
 * Checks the translation of Qt key codes and modifiers into the class library's virtual-key codes
 * and shift states. Also checks that a form with key preview hands those codes to its OnKeyDown
 * handler.
 */
#include "VirtualKeys.h"

#include "TForm.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(VirtualKeysTest, QtKeysMapToTheClassLibrarysCodes)
{
    // Some rows give raw numbers: F12 is 123, Left 37, Down 40, and letters and digits their ASCII
    // codes. Backtab maps to Tab, and CapsLock maps to 0 for no code.
    const struct {
        int qt;
        int vk;
    } rows[] = {
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_F2, VK_F2},         {Qt::Key_F12, 123},         {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Left, 37},         {Qt::Key_Down, 40},
        {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},      {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_A, 'A'},           {Qt::Key_Z, 90},
        {Qt::Key_0, '0'},            {Qt::Key_9, 57},            {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_CapsLock, 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(VirtualKeyFromQt(row.qt), row.vk) << row.qt;
    // The keypad modifier has no shift-state bit and is dropped.
    EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), ssCtrl | ssShift);
    EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier), ssAlt);
}

TEST(VirtualKeysTest, KeyPreviewHandlersReceiveVirtualKeys)
{
    TForm form;
    form.endLoad();
    // A focusable child gives the key clicks a target inside the form.
    QWidget *field = new QWidget(form.ClientWidget());
    field->setFocusPolicy(Qt::StrongFocus);
    form.SetKeyPreview(true);
    QList<std::pair<int, TShiftState>> seen;
    form.OnKeyDown = [&seen](int &Key, TShiftState Shift) {
        seen.append({Key, Shift});
        if (Key == VK_F2)
            Key = 0;
    };
    QTest::keyClick(field, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_CapsLock); // no code: the handler never sees it
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], std::make_pair(int(VK_F2), TShiftState(ssCtrl)));
    // Return without modifiers gives an empty shift state.
    EXPECT_EQ(seen[1], std::make_pair(int(VK_RETURN), TShiftState(0)));
}

} // namespace
