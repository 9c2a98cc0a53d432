#include "Clock.h"
#include "MessageNotifier.h"
#include "RealX.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shows messages in the real message dialog and keeps their texts.
class TShownMessages final : public TMessageNotifier
{
public:
    int Show(TMsgDlgType type, const QString &caption, const QString &text, const QStringList &buttons) override
    {
        texts.append(text);
        return m_presenter.Show(type, caption, text, buttons);
    }

    QStringList texts;

private:
    TMessageFormPresenter m_presenter;
};

// A window with two date edits between two plain edits, driven by real keys;
// messages open the real message dialog.
class DateEditRealX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2007, 8, 8), QTime(12, 0)));
        SetMessageNotifier(&messages);
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        before = new Te3_Edit(window.get());
        before->setGeometry(10, 10, 200, 24);
        before->setText(QStringLiteral("Applicant"));
        edit = new Te3_DateEdit(window.get());
        edit->setGeometry(10, 50, 200, 24);
        edit->SetLanguage(TDateLanguages::en);
        next = new Te3_DateEdit(window.get());
        next->setGeometry(10, 90, 200, 24);
        next->SetLanguage(TDateLanguages::en);
        after = new Te3_Edit(window.get());
        after->setGeometry(10, 130, 200, 24);
    }

    void TearDown() override
    {
        window.reset();
        SetMessageNotifier(nullptr);
        Clock::reset();
    }

    bool enterBy(QWidget *from, const QString &keys)
    {
        return RealX::MoveFocus(window.get(), from, keys, edit);
    }

    // Enters the field by Tab and types day and year, not the month.
    bool typeADateWithoutMonth()
    {
        if (!enterBy(before, QStringLiteral("Tab")))
            return false;
        RealX::Type(QStringLiteral("12"));
        RealX::Keys(QStringLiteral("Right Right"));
        RealX::Type(QStringLiteral("2007"));
        return edit->EditText() == QStringLiteral("12.__.2007");
    }

    TShownMessages messages;
    std::unique_ptr<QWidget> window;
    Te3_Edit *before = nullptr;
    Te3_DateEdit *edit = nullptr;
    Te3_DateEdit *next = nullptr;
    Te3_Edit *after = nullptr;
};

TEST_F(DateEditRealX, TypedDigitsOrADateWithItsDotsFillTheFieldFromTheDay)
{
    REQUIRE_REAL_X();
    struct Row
    {
        bool backwards;
        QString typed;
    };
    const Row rows[] = {
        {false, QStringLiteral("15032023")},
        {true, QStringLiteral("15032023")},
        {false, QStringLiteral("15.03.2023")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString() + (row.backwards ? " after Shift+Tab" : " after Tab"));
        edit->SetDate(QDate());
        ASSERT_TRUE(enterBy(row.backwards ? static_cast<QWidget *>(next) : before, row.backwards ? QStringLiteral("shift+Tab")
                                                                         : QStringLiteral("Tab")));
        EXPECT_EQ(edit->EditText(), QStringLiteral("__.__.____"));
        RealX::Type(row.typed);
        EXPECT_EQ(edit->EditText(), QStringLiteral("15.03.2023"));
        RealX::Keys(QStringLiteral("Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return next->hasFocus(); }));
        EXPECT_EQ(edit->Date(), QDate(2023, 3, 15));
        EXPECT_EQ(edit->EditText(), QStringLiteral("15 March 2023"));
    }
}

// Left by Tab, the field shows the date in words of its language; entered
// again, the digits of the entry mask.
TEST_F(DateEditRealX, LeftTheFieldShowsTheReadableTextOfItsLanguage)
{
    REQUIRE_REAL_X();
    struct Row
    {
        TDateLanguages language;
        QString readable;
    };
    const Row rows[] = {
        {TDateLanguages::en, QStringLiteral("15 March 2023")},
        {TDateLanguages::de, QStringLiteral("15. M\u00e4rz 2023")},
        {TDateLanguages::fr, QStringLiteral("15 Mars 2023")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.readable.toStdString());
        edit->SetLanguage(row.language);
        edit->SetDate(QDate());
        ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
        RealX::Type(QStringLiteral("15032023"));
        RealX::Keys(QStringLiteral("Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return next->hasFocus(); }));
        EXPECT_EQ(edit->EditText(), row.readable);
        EXPECT_EQ(edit->Date(), QDate(2023, 3, 15));
        RealX::Keys(QStringLiteral("shift+Tab"));
        ASSERT_TRUE(RealX::WaitFor([this] { return edit->hasFocus(); }));
        EXPECT_EQ(edit->EditText(), QStringLiteral("15.03.2023"));
    }
}

TEST_F(DateEditRealX, AfterTheErrorBoxOnlyTheFieldInErrorShowsItsMask)
{
    REQUIRE_REAL_X();
    edit->SetErrMsg(QStringLiteral("Invalid date"));
    ASSERT_TRUE(typeADateWithoutMonth());
    ASSERT_TRUE(RealX::AnswerModal([] { RealX::Keys(QStringLiteral("Tab")); }, QStringLiteral("Return")));
    ASSERT_TRUE(RealX::WaitFor([this] { return QApplication::activeModalWidget() == nullptr && edit->hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->EditText(), QStringLiteral("12.__.2007"));
    // The field that the Tab reached for a moment shows its readable text.
    EXPECT_EQ(next->EditText(), QStringLiteral("dd.mm.yyyy"));

    RealX::Type(QStringLiteral("12082007"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("12.08.2007"));
    RealX::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(RealX::WaitFor([this] { return next->hasFocus(); }));
    EXPECT_EQ(edit->EditText(), QStringLiteral("12 August 2007"));
    EXPECT_EQ(edit->Date(), QDate(2007, 8, 12));
    EXPECT_EQ(next->EditText(), QStringLiteral("__.__.____"));
}

// The error box of an invalid date, with ErrMsg or without it, is the plain
// message dialog: no icon, its text at the left margin. Each picture is kept
// beside the test program, to be looked at.
TEST_F(DateEditRealX, TheErrorBoxShowsNoIcon)
{
    REQUIRE_REAL_X();
    for (const QString &errMsg : {QStringLiteral("Invalid date"), QString()}) {
        const char *name = errMsg.isEmpty() ? "cleared" : "errmsg";
        SCOPED_TRACE(name);
        edit->SetDate(QDate());
        edit->SetErrMsg(errMsg);
        ASSERT_TRUE(typeADateWithoutMonth());
        bool seen = false;
        bool hasImage = true;
        QRect label;
        QTimer probe;
        probe.setInterval(50);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            probe.stop();
            seen = true;
            hasImage = box->findChild<QWidget *>(QStringLiteral("Image")) != nullptr;
            label = box->MessageLabel->geometry();
            // Active, the box may not be drawn on the screen yet: wait for
            // its text's ink there.
            QImage shown;
            const auto drawn = [&] {
                shown = RealX::ScreenImage(box);
                for (int y = label.top(); y <= label.bottom() && y < shown.height(); ++y)
                    for (int x = label.left(); x <= label.right() && x < shown.width(); ++x)
                        if (qGray(shown.pixel(x, y)) < 96)
                            return true;
                return false;
            };
            EXPECT_TRUE(RealX::WaitFor(drawn)) << "the box's text is not on the screen";
            shown.save(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/DateEdit-xvfb-error-box-%1.png").arg(QLatin1String(name)),
                       "PNG");
            RealX::Keys(QStringLiteral("Return"));
        });
        probe.start();
        RealX::Keys(QStringLiteral("Tab"));
        ASSERT_TRUE(RealX::WaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 8000));
        EXPECT_FALSE(hasImage) << "the box shows an icon";
        // Without an icon the text starts at the margin, where an icon would stand.
        EXPECT_LT(label.left(), 32) << "the text leaves room for an icon";
        // The next round's keys go to the window once the window manager has
        // given it the focus back.
        ASSERT_TRUE(RealX::WaitFor([this] { return window->isActiveWindow(); }));
    }
}

// Without ErrMsg the invalid date is cleared and the box says so; the focus
// stays with the field the Tab reached, which takes typed digits from its
// first position once the box is gone.
TEST_F(DateEditRealX, AClearedDateSaysSoAndTheFocusStaysWhereTheTabWent)
{
    REQUIRE_REAL_X();
    ASSERT_TRUE(typeADateWithoutMonth());
    ASSERT_TRUE(RealX::AnswerModal([] { RealX::Keys(QStringLiteral("Tab")); }, QStringLiteral("Return")));
    ASSERT_TRUE(RealX::WaitFor([this] { return QApplication::activeModalWidget() == nullptr && next->hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_EQ(messages.texts, QStringList{Te3_DateEdit::ClearedDateText()});
    EXPECT_FALSE(edit->Date().isValid());
    EXPECT_EQ(edit->EditText(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(next->EditText(), QStringLiteral("__.__.____"));
    RealX::Type(QStringLiteral("01062027"));
    EXPECT_EQ(next->EditText(), QStringLiteral("01.06.2027"));
}

// An OnExit that warns (a due date in the past) runs its box while the field
// is being left: once the box is gone the field shows its readable text, and
// the field the Tab reached has the focus, entered, and takes typed digits.
TEST_F(DateEditRealX, AWarningOfOnExitLeavesTheFieldReadable)
{
    REQUIRE_REAL_X();
    edit->OnExit = [] {
        MessageNotifier().Show(TMsgDlgType::mtWarning, QStringLiteral("Brenvik"),
                               QStringLiteral("You have selected a due date in the past"), {QStringLiteral("OK")});
    };
    ASSERT_TRUE(enterBy(before, QStringLiteral("Tab")));
    RealX::Type(QStringLiteral("15032003"));
    ASSERT_TRUE(RealX::AnswerModal([] { RealX::Keys(QStringLiteral("Tab")); }, QStringLiteral("Return")));
    ASSERT_TRUE(RealX::WaitFor([this] { return QApplication::activeModalWidget() == nullptr && next->hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(edit->EditText(), QStringLiteral("15 March 2003"));
    EXPECT_EQ(edit->Date(), QDate(2003, 3, 15));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(next->EditText(), QStringLiteral("__.__.____"));
    RealX::Type(QStringLiteral("01062027"));
    EXPECT_EQ(next->EditText(), QStringLiteral("01.06.2027"));
}

} // namespace
