#include "MessageNotifier.h"
#include "RealX.h"
#include "TMessageFormPresenter.h"
#include "Te3_Edit.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kAppNumber = QStringLiteral("JQ99999999.9");
const QString kPctSix = QStringLiteral("P\\CT/ll 9999/999999");

// A window with a masked edit between two plain edits, driven by real keys.
class MaskEditRealX : public ::testing::Test
{
protected:
    void SetUp() override { build(); }

    // A new window, so that each case starts from a never focused edit.
    void build()
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 160);
        before = new Te3_Edit(window.get());
        before->setGeometry(10, 10, 200, 24);
        before->setText(QStringLiteral("Applicant"));
        edit = new Te3_Edit(window.get());
        edit->setGeometry(10, 50, 200, 24);
        after = new Te3_Edit(window.get());
        after->setGeometry(10, 90, 200, 24);
        after->setText(QStringLiteral("Proprietor"));
    }

    // Puts the focus on `from` and moves it into the masked edit by `keys`.
    bool enterBy(QWidget *from, const QString &keys)
    {
        return RealX::MoveFocus(window.get(), from, keys, edit);
    }

    std::unique_ptr<QWidget> window;
    Te3_Edit *before = nullptr;
    Te3_Edit *edit = nullptr;
    Te3_Edit *after = nullptr;
};

TEST_F(MaskEditRealX, TabOrShiftTabStartsTypingAtTheFirstInputPosition)
{
    REQUIRE_REAL_X();
    struct Row
    {
        QString mask;
        const char *keys;
        bool backwards;
        QString typed;
        QString window;
    };
    const Row rows[] = {
        {kAppNumber, "Tab", false, QStringLiteral("261234566"), QStringLiteral("JQ26123456.6")},
        {kAppNumber, "shift+Tab", true, QStringLiteral("261234566"), QStringLiteral("JQ26123456.6")},
        {kPctSix, "shift+Tab", true, QStringLiteral("EP2024123456"), QStringLiteral("PCT/EP 2024/123456")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " entered by " + row.keys);
        build();
        edit->SetEditMask(row.mask);
        ASSERT_TRUE(enterBy(row.backwards ? after : before, QString::fromLatin1(row.keys)));
        EXPECT_EQ(edit->selectionStart(), edit->EditText().indexOf(QLatin1Char('_')));
        RealX::Type(row.typed);
        EXPECT_EQ(edit->EditText(), row.window);
    }
}

TEST_F(MaskEditRealX, EnteringAgainStartsWhereTheCaretWasLeft)
{
    REQUIRE_REAL_X();
    edit->SetEditMask(kAppNumber);
    ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
    RealX::Type(QStringLiteral("12"));
    RealX::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(RealX::WaitFor([this] { return after->hasFocus(); }));
    // The other edit's selection has taken X's primary selection meanwhile.
    RealX::Keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
    RealX::Type(QStringLiteral("34"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ1234____._"));
}

TEST_F(MaskEditRealX, ControlABackspaceBlanksTheWholeText)
{
    REQUIRE_REAL_X();
    edit->SetEditMask(kAppNumber);
    edit->SetText(QStringLiteral("JQ12345678.9"));
    ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
    RealX::Keys(QStringLiteral("ctrl+a BackSpace"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ________._"));
    RealX::Type(QStringLiteral("7"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("JQ7_______._"));
}

// A field blanked as a whole leaves its caret on the first literal; entered
// again, it starts typing at its first input position, not on the literal.
TEST_F(MaskEditRealX, ABlankedFieldEnteredAgainStartsAtItsFirstInputPosition)
{
    REQUIRE_REAL_X();
    struct Row
    {
        QString mask;
        QString text;
        const char *blank;
        bool backwards;
        QString typed;
        QString window;
    };
    const Row rows[] = {
        {kAppNumber, QStringLiteral("JQ12345678.9"), "ctrl+a Delete", true, QStringLiteral("241234567"),
         QStringLiteral("JQ24123456.7")},
        {kAppNumber, QStringLiteral("JQ12345678.9"), "ctrl+a BackSpace", false, QStringLiteral("241234567"),
         QStringLiteral("JQ24123456.7")},
        {kPctSix, QStringLiteral("PCT/EP 2024/123456"), "ctrl+a Delete", true, QStringLiteral("WO2025654321"),
         QStringLiteral("PCT/WO 2025/654321")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mask.toStdString() + " blanked by " + row.blank);
        build();
        edit->SetEditMask(row.mask);
        edit->SetText(row.text);
        ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
        RealX::Keys(QString::fromLatin1(row.blank));
        ASSERT_FALSE(edit->EditText().contains(QLatin1Char('2')));
        QWidget *away = row.backwards ? after : before;
        RealX::Keys(QString::fromLatin1(row.backwards ? "Tab" : "shift+Tab"));
        ASSERT_TRUE(RealX::WaitFor([&] { return away->hasFocus(); }));
        RealX::Keys(QString::fromLatin1(row.backwards ? "shift+Tab" : "Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
        EXPECT_EQ(edit->selectionStart(), edit->EditText().indexOf(QLatin1Char('_')));
        RealX::Type(row.typed);
        EXPECT_EQ(edit->EditText(), row.window);
    }
}

// A blank field whose caret the pointer left after its last position (a
// click right of the text, a drag across it) starts typing at its first
// input position when Tab brings the focus back.
TEST_F(MaskEditRealX, ACaretLeftAfterTheLastPositionStartsAtTheFirstOnTabEntry)
{
    REQUIRE_REAL_X();
    struct Row
    {
        const char *how;
        std::function<void(Te3_Edit *)> leave;
    };
    const Row rows[] = {
        {"a click right of the text", [](Te3_Edit *e) { RealX::Click(e, QPoint(e->width() - 6, e->height() / 2)); }},
        {"a drag across the text",
         [](Te3_Edit *e) { RealX::Drag(e, QPoint(3, e->height() / 2), QPoint(e->width() - 6, e->height() / 2)); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        build();
        edit->SetEditMask(kAppNumber);
        ASSERT_TRUE(RealX::ShowActive(window.get()));
        row.leave(edit);
        ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
        ASSERT_GE(edit->cursorPosition(), edit->EditText().size() - 1) << "the caret is left at the end";
        RealX::Keys(QStringLiteral("Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return after->hasFocus(); }));
        RealX::Keys(QStringLiteral("shift+Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
        RealX::Type(QStringLiteral("123456789"));
        EXPECT_EQ(edit->EditText(), QStringLiteral("JQ12345678.9"));
    }
}

// Entered by a click right of the text, again after the caret was left
// there, the field keeps the caret where the click put it: only the keyboard
// starts at the first input position.
TEST_F(MaskEditRealX, AClickAfterTheLastPositionKeepsTheCaretWhereItPutsIt)
{
    REQUIRE_REAL_X();
    edit->SetEditMask(kAppNumber);
    ASSERT_TRUE(RealX::ShowActive(window.get()));
    const QPoint rightOfText(edit->width() - 6, edit->height() / 2);
    RealX::Click(edit, rightOfText);
    ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
    const int clicked = edit->cursorPosition();
    ASSERT_GE(clicked, edit->EditText().size() - 1) << "the click puts the caret at the end";
    RealX::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(RealX::WaitFor([this] { return after->hasFocus(); }));
    RealX::Click(edit, rightOfText);
    ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
    EXPECT_EQ(edit->cursorPosition(), clicked);
    EXPECT_EQ(edit->selectionStart(), edit->hasSelectedText() ? clicked : -1);
}

TEST_F(MaskEditRealX, OnlyTheFocusedEditShowsItsSelectedCharacter)
{
    REQUIRE_REAL_X();
    edit->SetEditMask(kAppNumber);
    ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("_"));
    RealX::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(RealX::WaitFor([this] { return after->hasFocus(); }));
    EXPECT_FALSE(edit->hasSelectedText());
    edit->SetText(QStringLiteral("JQ12345678.9"));
    EXPECT_FALSE(edit->hasSelectedText());
    edit->setEnabled(false);
    edit->SetText(QStringLiteral("JQ87654321.0"));
    EXPECT_FALSE(edit->hasSelectedText());
}

// A blank required position found on leaving: the warning box is answered,
// the focus comes back to the edit, and the control the Tab had reached is
// left in the way every control is left (its OnExit runs).
TEST_F(MaskEditRealX, AfterTheWarningTheFocusComesBackThroughALeavingOfTheOther)
{
    REQUIRE_REAL_X();
    TMessageFormPresenter presenter;
    SetMessageNotifier(&presenter);
    int exits = 0;
    after->OnExit = [&exits] { ++exits; };
    edit->SetEditMask(QStringLiteral("BP000"));
    ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
    RealX::Type(QStringLiteral("12"));
    EXPECT_TRUE(RealX::AnswerModal([] { RealX::Keys(QStringLiteral("Tab")); }, QStringLiteral("Return")));
    EXPECT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
    EXPECT_EQ(exits, 1);
    RealX::Type(QStringLiteral("3"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("BP123"));
    SetMessageNotifier(nullptr);
}

} // namespace
