#include "PatternTestForm.h"

#include "Beep.h"
#include "Te3_Edit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pattern form shown and active, the focus on its first field.
class PatternTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Beep::Set([this] { ++beeps; });
        form = std::make_unique<TFormPattern>();
        ASSERT_TRUE(ShowActive(form.get()));
        form->edtName->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(form->edtName->hasFocus());
    }

    void TearDown() override
    {
        form.reset();
        Beep::Set({});
    }

    // Presses a key in whatever has the focus, as the user would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    void type(const QString &text)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }

    std::unique_ptr<TFormPattern> form;
    int beeps = 0;
};

// --- entering a masked edit ------------------------------------------------

TEST_F(PatternTest, MaskedEditEnteredByTabTypesFromItsFirstPosition)
{
    press(Qt::Key_Tab);
    ASSERT_TRUE(form->edtAppNumber->hasFocus());
    type(QStringLiteral("12345678"));
    EXPECT_EQ(form->edtAppNumber->EditText(), QStringLiteral("JQ12345678._"));

    press(Qt::Key_Tab);
    ASSERT_TRUE(form->edtDate->hasFocus());
    type(QStringLiteral("01052023"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("01.05.2023"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(PatternTest, MaskedEditEnteredByShiftTabTypesFromItsFirstPosition)
{
    form->edtCount->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form->edtDate->hasFocus());
    type(QStringLiteral("31122024"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("31.12.2024"));
}

TEST_F(PatternTest, MaskedEditEnteredAgainKeepsItsPlace)
{
    press(Qt::Key_Tab);
    type(QStringLiteral("1234"));
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form->edtAppNumber->hasFocus());
    type(QStringLiteral("5"));
    EXPECT_EQ(form->edtAppNumber->EditText(), QStringLiteral("JQ12345___._"));
}

TEST_F(PatternTest, DateEditEnteredByClickTypesFromItsFirstPosition)
{
    QTest::mouseClick(form->edtDate, Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(form->edtDate->hasFocus());
    type(QStringLiteral("01052023"));
    EXPECT_EQ(form->edtDate->EditText(), QStringLiteral("01.05.2023"));
}

} // namespace
