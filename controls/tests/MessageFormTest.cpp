#include "Beep.h"
#include "MLTranslate.h"
#include "RealX.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "TestEnvironment.h"
#include "TextMeasure.h"
#include "Te3_CheckBox.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every character `perChar` pixels wide, every line 16 high: layout results
// do not depend on the fonts installed. The offscreen screen is 800 x 600.
class MessageForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseMeasure(7);
        // No test may hang on a dialog left open.
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<TMessageForm *>(w) && w->isVisible())
                    w->close();
            }
        });
        m_guard.start(5000);
    }
    void TearDown() override
    {
        m_guard.stop();
        TextMeasure::Set({});
        TextMeasure::SetLineHeight({});
        Beep::Set({});
    }
    static void UseMeasure(int perChar)
    {
        TextMeasure::Set([perChar](const QFont &, const QString &text) { return int(text.size()) * perChar; });
        TextMeasure::SetLineHeight([](const QFont &) { return 16; });
    }

    // Runs `action` on the message dialog once it is shown and active.
    static void WhenShown(std::function<void(TMessageForm *)> action)
    {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, action] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TMessageForm *>(w);
                if (!form || !form->isVisible())
                    continue;
                poll->stop();
                poll->deleteLater();
                form->activateWindow();
                (void)QTest::qWaitForWindowActive(form, 1000);
                action(form);
                return;
            }
        });
        poll->start(10);
    }

    static QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }
    // The window's size, its frame included: the offscreen platform frames
    // every window with 2 pixels on each side.
    static QSize WindowSize(const TMessageForm &form)
    {
        EXPECT_EQ(form.FrameMargins(), QMargins(2, 2, 2, 2));
        return QSize(form.ClientWidth(), form.ClientHeight()).grownBy(form.FrameMargins());
    }

private:
    QTimer m_guard;
};

TEST_F(MessageForm, LaysOutTextAndButtonsFromTheCharacterSize)
{
    const auto form = CreateMessageForm(QStringLiteral("Do you want to save?"), mkCustom,
                                        {"&Yes", "&No", "&Cancel"}, QString());
    // Margins 14/16, spacing 18/20, buttons 88 x 28 with 7 between.
    EXPECT_EQ(form->ClientWidth(), 306);
    EXPECT_EQ(form->ClientHeight(), 96);
    EXPECT_EQ(form->MessageLabel->objectName(), "Message");
    EXPECT_EQ(form->MessageLabel->geometry(), QRect(14, 16, 140, 16));
    ASSERT_EQ(form->Buttons().size(), 3);
    const QStringList names = {"Button0", "Button1", "Button2"};
    const QStringList captions = {"&Yes", "&No", "&Cancel"};
    for (int i = 0; i < 3; ++i) {
        const Te3_SpeedButton *button = form->Buttons()[i];
        EXPECT_EQ(button->objectName(), names[i]);
        EXPECT_EQ(button->Caption(), captions[i]);
        EXPECT_EQ(button->Tag(), i);
        EXPECT_EQ(button->geometry(), QRect(14 + i * 95, 52, 88, 28));
    }
    EXPECT_EQ(form->CancelButton, form->Buttons()[2]);
    EXPECT_EQ(form->ScrollBox(), nullptr);
    EXPECT_EQ(form->CheckBox(), nullptr);
}

TEST_F(MessageForm, ClipboardTextHasSevenLines)
{
    const auto form = CreateMessageForm(QStringLiteral("Save changes?"), mkCustom,
                                        {"&Yes", "&No", "&Cancel"}, QString());
    form->SetCaption(QStringLiteral("Brenvik"));
    const QString d(27, '-');
    EXPECT_EQ(form->DialogText(), d + "\r\nBrenvik\r\n" + d + "\r\nSave changes?\r\n" + d
                                      + "\r\nYes   No   Cancel   \r\n" + d + "\r\n");
}

TEST_F(MessageForm, LongCaptionIsCutWithItsFullTextAsHint)
{
    const QString longCaption = QStringLiteral("A very long caption indeed for a button that is wide");
    const auto form = CreateMessageForm(QStringLiteral("Choose"), mkCustom, {"&Yes", longCaption}, QString());
    EXPECT_EQ(WindowSize(*form).width(), 400);
    ASSERT_EQ(form->Buttons().size(), 2);
    // Two buttons share the client width less the margins: 180 each, room
    // beside the air of 20 for 19 characters and the dots.
    const Te3_SpeedButton *cut = form->Buttons()[1];
    EXPECT_EQ(cut->Caption(), longCaption.left(19) + "...");
    EXPECT_EQ(cut->Hint(), longCaption);
    EXPECT_EQ(form->Buttons()[0]->Caption(), "&Yes");
    EXPECT_EQ(form->Buttons()[0]->Hint(), "");
    EXPECT_EQ(cut->width(), 180);
    EXPECT_TRUE(form->DialogText().contains("Yes   " + longCaption.left(19) + "...   "));
}

TEST_F(MessageForm, ButtonRowOfNarrowButtonsStillFits)
{
    UseMeasure(5); // buttons start at the 75-pixel minimum
    const auto form = CreateMessageForm(QStringLiteral("Pick one"), mkCustom,
                                        {"&A", "&B", "&C", "&D", "&E", "&F"}, QString());
    ASSERT_EQ(form->Buttons().size(), 6);
    EXPECT_EQ(WindowSize(*form).width(), 400);
    for (const Te3_SpeedButton *button : form->Buttons()) {
        EXPECT_EQ(button->width(), 58);
        EXPECT_LE(button->geometry().right(), form->ClientWidth() - 1);
        EXPECT_GE(button->x(), 0);
    }
}

TEST_F(MessageForm, ANarrowButtonKeepsACaptionThatFitsWithItsAir)
{
    UseMeasure(5); // six buttons share the width: 58 pixels each
    const QStringList captions = {"&Yes", "&No", "&OK", "&Cancel", "&Abort", "No to a&ll"};
    const auto form = CreateMessageForm(QStringLiteral("Pick one"), mkCustom, captions, QString());
    ASSERT_EQ(form->Buttons().size(), 6);
    EXPECT_EQ(form->Buttons()[3]->width(), 58);
    // "Cancel" and "Abort" are 30 and 25 wide: with 10 pixels of air on
    // each side they fit; "No to all" (45) does not and is cut to the
    // narrow button's room less the dots.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form->Buttons()[i]->Caption(), captions[i]);
        EXPECT_EQ(form->Buttons()[i]->Hint(), "");
    }
    EXPECT_EQ(form->Buttons()[5]->Caption(), "No t...");
    EXPECT_EQ(form->Buttons()[5]->Hint(), "No to a&ll");
}

// A short message under a long title: the box is as wide as the title and
// the title bar's buttons need, up to half the screen.
TEST_F(MessageForm, TheBoxIsWideEnoughForItsTitleWithinItsLimit)
{
    const auto form = CreateTitledMessageForm(QStringLiteral("Live Update Client"), QStringLiteral("Done."),
                                              mkCustom, {"&OK"}, QString());
    const int bar = std::max(2, form->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const int wanted = 18 * 7 + 4 * bar;
    ASSERT_GT(wanted, 200) << "the title must be what widens the box";
    EXPECT_EQ(WindowSize(*form).width(), wanted);
    EXPECT_EQ(form->windowTitle(), "Live Update Client");
    // The button stays centred in the wider box.
    const Te3_SpeedButton *ok = form->Buttons().first();
    EXPECT_LE(std::abs(ok->x() + ok->width() / 2 - form->ClientWidth() / 2), 1);

    const auto untitled = CreateTitledMessageForm(QString(), QStringLiteral("Done."), mkCustom, {"&OK"}, QString());
    EXPECT_EQ(WindowSize(*untitled).width(), 200);
    const auto huge = CreateTitledMessageForm(QString(80, 'T'), QStringLiteral("Done."), mkCustom, {"&OK"}, QString());
    EXPECT_EQ(WindowSize(*huge).width(), Screen().width() / 2);
}

TEST_F(MessageForm, TallTextScrollsAndButtonsStayVisible)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    const auto form = CreateMessageForm(lines.join('\n'), mkCustom, {"&OK"}, QStringLiteral("Remember"));
    ASSERT_NE(form->ScrollBox(), nullptr);
    EXPECT_EQ(WindowSize(*form), QSize(200, Screen().height() / 2));
    EXPECT_EQ(form->ScrollBox()->geometry(),
              QRect(14, 16, form->ClientWidth() - 14 - 14, form->ClientHeight() - 16 - 20 - 37 - 28 - 16));
    EXPECT_EQ(form->ScrollBox()->BorderStyle(), bsNone);
    EXPECT_EQ(form->MessageLabel->ParentControl(), form->ScrollBox());
    EXPECT_EQ(form->MessageLabel->height(), 30 * 16);
    const Te3_SpeedButton *ok = form->Buttons().first();
    EXPECT_LE(ok->geometry().bottom(), form->ClientHeight() - 1);
    EXPECT_EQ(form->CheckBox()->y(), form->ScrollBox()->geometry().bottom() + 1 + 20);
    EXPECT_GT(ok->y(), form->CheckBox()->geometry().bottom());
}

TEST_F(MessageForm, TallTextKeepsItsLineBreaksBesideTheScrollBar)
{
    // Lines of 37 characters, far narrower than the dialog may grow: none is
    // broken again when the text moves into the scroll box.
    QStringList lines;
    for (int i = 10; i < 40; ++i)
        lines.append(QStringLiteral("Line %1 of a text that is long enough").arg(i));
    const auto form = CreateMessageForm(lines.join('\n'), mkCustom, {"&OK"}, QString());
    ASSERT_NE(form->ScrollBox(), nullptr);
    EXPECT_EQ(form->MessageLabel->height(), 30 * 16);
    EXPECT_EQ(form->MessageLabel->width(), 37 * 7);
    const int scrollBar = form->ScrollBox()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_LE(form->MessageLabel->width() + scrollBar, form->ScrollBox()->width());
}

// The limits hold for the window as shown, frame and all: at least 200 wide,
// at most half the screen wide and high.
constexpr int HalfTheScreen = -1;

struct WindowLimitCase {
    const char *name;
    QString text;
    QStringList buttons;
    QSize window; // HalfTheScreen: half the screen's width or height
};

void PrintTo(const WindowLimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageFormWindowLimits : public MessageForm, public ::testing::WithParamInterface<WindowLimitCase>
{
};

TEST_P(MessageFormWindowLimits, HoldForTheWindowFrameIncluded)
{
    const WindowLimitCase &c = GetParam();
    const QSize window(c.window.width() == HalfTheScreen ? Screen().width() / 2 : c.window.width(),
                       c.window.height() == HalfTheScreen ? Screen().height() / 2 : c.window.height());
    const auto form = CreateMessageForm(c.text, mkCustom, c.buttons, QString());
    EXPECT_EQ(WindowSize(*form), window);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->frameGeometry().size(), window);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // a dialog keeps its size
    // Centred on the screen, frame and all.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - Screen().width() / 2), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - Screen().height() / 2), 1);
}

QString Lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    return lines.join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageFormWindowLimits,
    ::testing::Values(WindowLimitCase{"NarrowTextGetsTheMinimumWidth", "Hi", {"&OK"}, QSize(200, 96 + 4)},
                      WindowLimitCase{"WideButtonRowGetsHalfTheScreenWidth",
                                      "Hi",
                                      {"&One", "&Two", "T&hree", "&Four", "Fi&ve"},
                                      QSize(HalfTheScreen, 96 + 4)},
                      WindowLimitCase{"TallTextGetsHalfTheScreenHeight", Lines(60), {"&OK"},
                                      QSize(200, HalfTheScreen)}),
    [](const ::testing::TestParamInfo<WindowLimitCase> &info) { return std::string(info.param.name); });

TEST_F(MessageForm, IconKindShowsItsImageAndTitle)
{
    const auto form = CreateMessageForm(QStringLiteral("Careful"), mkWarning, {"&OK"}, QString());
    const auto *image = form->findChild<Te3_Image *>("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->geometry(), QRect(14, 16, 32, 32));
    EXPECT_EQ(form->Caption(), "Warning");
    EXPECT_EQ(form->MessageLabel->x(), 14 + 18 + 32);
    EXPECT_EQ(form->Buttons().first()->y(), 16 + 32 + 20);
}

TEST_F(MessageForm, WideCheckTextIsNarrowedWithItsHint)
{
    const QString text(60, 'x');
    const auto form = CreateMessageForm(QStringLiteral("Hi"), mkCustom, {"&OK"}, text);
    ASSERT_NE(form->CheckBox(), nullptr);
    // Half the screen is the window's limit, its frame included; the check
    // box ends where the client area's right margin begins.
    const QMargins frame = form->FrameMargins();
    EXPECT_EQ(form->CheckBox()->width(), 400 - frame.left() - frame.right() - 28);
    EXPECT_EQ(form->CheckBox()->geometry().right() + 1 + 14, form->ClientWidth());
    EXPECT_EQ(form->CheckBox()->Hint(), text);
}

TEST_F(MessageForm, DragsFromUncoveredPointsOnly)
{
    const auto form = CreateMessageForm(QStringLiteral("Text"), mkCustom, {"&OK"}, QString());
    form->show();
    EXPECT_TRUE(form->DragsAt(form->MessageLabel->geometry().center()));
    EXPECT_TRUE(form->DragsAt(QPoint(2, 2)));
    EXPECT_FALSE(form->DragsAt(form->Buttons().first()->geometry().center()));
}

struct AnswerCase {
    QStringList buttons;
    int pressed;  // button to click, or -1: Escape, -2: close the window
    int expected;
};

class MessageFormAnswers : public MessageForm, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(MessageFormAnswers, AnswersTheIndexOfThePressedButton)
{
    const AnswerCase c = GetParam();
    bool stillOpenAfterEscape = false;
    WhenShown([&](TMessageForm *form) {
        if (c.pressed >= 0) {
            QTest::mouseClick(form->Buttons()[c.pressed], Qt::LeftButton);
        } else if (c.pressed == -1) {
            QTest::keyClick(form, Qt::Key_Escape);
            // The modal loop closes the form once the key is done.
            stillOpenAfterEscape = form->ModalResult() == mrNone;
            if (stillOpenAfterEscape)
                form->close();
        } else {
            form->close();
        }
    });
    EXPECT_EQ(ShowMessageForm(QStringLiteral("Title"), QStringLiteral("Question?"), c.buttons), c.expected);
    if (c.pressed == -1) {
        EXPECT_EQ(stillOpenAfterEscape, !c.buttons.contains("&Cancel"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageFormAnswers,
    ::testing::Values(AnswerCase{{"&Yes", "&No", "&Cancel"}, 1, 1}, AnswerCase{{"&Yes", "&No", "&Cancel"}, 0, 0},
                      AnswerCase{{"&Yes", "&No", "&Cancel"}, -1, 2}, AnswerCase{{"&Yes", "&No", "&Cancel"}, -2, -1},
                      AnswerCase{{"&Cancel", "&Retry"}, -1, 0}, AnswerCase{{"&Yes", "&No"}, -1, -1},
                      AnswerCase{{"&Yes", "&Abbrechen"}, -1, -1}, AnswerCase{{}, -2, -1}));

TEST_F(MessageForm, CtrlCCopiesAndCtrlShiftCDoesNot)
{
    int beeps = 0;
    Beep::Set([&beeps] { ++beeps; });
    QString copied;
    QString afterShift;
    WhenShown([&](TMessageForm *form) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(form->Buttons().first(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        afterShift = QGuiApplication::clipboard()->text();
        QTest::keyClick(form->Buttons().first(), Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        form->close();
    });
    ShowMessageForm(QStringLiteral("Title"), QStringLiteral("Text"), {"&OK"});
    EXPECT_EQ(afterShift, "before");
    EXPECT_TRUE(copied.startsWith(QString(27, '-') + "\r\nTitle\r\n"));
    EXPECT_TRUE(copied.contains("\r\nOK   \r\n"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(MessageForm, ExecuteAnswersTheCheckBoxState)
{
    bool checked = false;
    WhenShown([](TMessageForm *form) {
        QTest::mouseClick(form->CheckBox(), Qt::LeftButton);
        QTest::mouseClick(form->Buttons()[1], Qt::LeftButton);
    });
    const int answer = ExecuteMessageForm(QStringLiteral("Title"), QStringLiteral("Text"),
                                          QStringLiteral("Do not ask again"), {"&Yes", "&No"}, checked);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(checked);
}

TEST_F(MessageForm, ExecuteUsesTheGivenTitle)
{
    QString title;
    WhenShown([&title](TMessageForm *form) {
        title = form->windowTitle();
        form->close();
    });
    bool checked = true;
    ShowMessageForm(QStringLiteral("My title"), QStringLiteral("Text"), {"&OK"});
    EXPECT_EQ(title, "My title");
    WhenShown([](TMessageForm *form) { form->close(); });
    EXPECT_EQ(ExecuteMessageForm("t", "x", QString(), {}, checked), -1);
    EXPECT_FALSE(checked);
}

TEST_F(MessageForm, PresenterShowsMessageBoxesOfLogicCode)
{
    InstallMessageFormPresenter();
    QString shownText;
    WhenShown([&shownText](TMessageForm *form) {
        shownText = form->MessageLabel->GetCaption();
        QTest::mouseClick(form->Buttons()[1], Qt::LeftButton);
    });
    const int answer = MLMessageDlg(QStringLiteral("FrmMain.csTEST"), QStringLiteral("Title"),
                                    QStringLiteral("Delete it?"), {"&Yes", "&No"}, mlButtons);
    SetMessageNotifier(nullptr);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shownText, "Delete it?");
}

TEST_F(MessageForm, PresenterShowsTheIconOfTheMessagesType)
{
    InstallMessageFormPresenter();
    struct Case {
        TMsgDlgType type;
        bool icon;
    };
    for (const Case &c : {Case{TMsgDlgType::mtInformation, true}, Case{TMsgDlgType::mtWarning, true},
                          Case{TMsgDlgType::mtError, true}, Case{TMsgDlgType::mtCustom, false},
                          Case{TMsgDlgType::mtConfirmation, false}}) {
        bool hasIcon = !c.icon;
        QString title;
        WhenShown([&](TMessageForm *form) {
            hasIcon = form->findChild<Te3_Image *>("Image") != nullptr;
            title = form->windowTitle();
            form->close();
        });
        MessageNotifier().Show(c.type, QStringLiteral("Live Update Client"), QStringLiteral("Text"), {"OK"});
        EXPECT_EQ(hasIcon, c.icon) << int(c.type);
        EXPECT_EQ(title, "Live Update Client") << int(c.type);
    }
    SetMessageNotifier(nullptr);
}

TEST(FitPrefix, FindsTheLongestPrefixThatFits)
{
    TextMeasure::Set([](const QFont &, const QString &text) { return int(text.size()) * 10; });
    const QFont font;
    EXPECT_EQ(FitPrefix("ABC", 10, font), "A");
    EXPECT_EQ(FitPrefix("ABC", 9, font), "");
    EXPECT_EQ(FitPrefix("ABC", 25, font), "AB");
    EXPECT_EQ(FitPrefix("ABC", 30, font), "ABC");
    EXPECT_EQ(FitPrefix("ABC", 1000, font), "ABC");
    EXPECT_EQ(FitPrefix("", 10, font), "");
    TextMeasure::Set({});
}

TEST(MessageFormScreenshot, FourButtonsAndACheckBoxAreDrawn)
{
    const auto form = CreateMessageForm(QStringLiteral("The batch has unsaved changes. Save them now?"),
                                        mkCustom, {"&Yes", "&No", "Yes to &all", "&Cancel"},
                                        QStringLiteral("Do not ask again"));
    form->show();
    const QString file = TestEnvironment::freshDir(QStringLiteral("message")) + "/message.png";
    ASSERT_TRUE(form->grab().save(file, "PNG"));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 5);
}

// The message dialog under openbox, in the fonts a user has.
class MessageFormRealX : public ::testing::Test
{
protected:
    // The window manager's close of the last window would end the test
    // program's application.
    void SetUp() override
    {
        REQUIRE_REAL_X();
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { QGuiApplication::setQuitOnLastWindowClosed(true); }

    // The dialog still waiting for an answer: shown, with no modal result yet.
    static TMessageForm *UnansweredMessageForm()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TMessageForm *>(w); form && form->isVisible() && form->ModalResult() == mrNone)
                return form;
        return nullptr;
    }

    // Runs `action` on the dialog once the window manager has it active.
    // The dialog does not outlive the step: one that never became active, or
    // that a click astray left open, is closed, so that the test fails
    // instead of leaving ShowModal waiting for ever.
    static void WhenActive(std::function<void(TMessageForm *)> action)
    {
        QTimer::singleShot(0, [action] {
            TMessageForm *shown = nullptr;
            const bool active = RealX::WaitFor(
                [&shown] { return (shown = RealX::ActiveWindowOf<TMessageForm>()) != nullptr; }, 15000);
            EXPECT_TRUE(active) << "the dialog never became active";
            if (active) {
                EXPECT_TRUE(RealX::Sync());
                action(shown);
                if (shown->isVisible() && shown->ModalResult() == mrNone && QApplication::activeWindow() == shown)
                    shown->close();
                EXPECT_TRUE(RealX::WaitFor([] { return UnansweredMessageForm() == nullptr; }, 5000));
            }
            if (TMessageForm *open = UnansweredMessageForm()) {
                ADD_FAILURE() << "the dialog was still waiting for an answer after the step";
                open->close();
            }
        });
    }
};

TEST_F(MessageFormRealX, AsksForATitleBarWithoutButtonsAndTakesTheManagersClose)
{
    QVector<quint32> hints;
    QByteArray type;
    WhenActive([&](TMessageForm *form) {
        hints = RealX::WindowProperty32(form, "_MOTIF_WM_HINTS");
        const QVector<quint32> types = RealX::WindowProperty32(form, "_NET_WM_WINDOW_TYPE");
        type = types.isEmpty() ? QByteArray() : RealX::AtomName(types.first());
        RealX::SendDeleteWindow(form);
    });
    EXPECT_EQ(ShowMessageForm(QStringLiteral("Live Update Client"), QStringLiteral("Done."), {"&OK"}), -1);
    // Move and close; border and title, no window menu, no buttons.
    EXPECT_EQ(hints, QVector<quint32>({0x3, 0x24, 0x0a, 0, 0}));
    EXPECT_EQ(type, "_NET_WM_WINDOW_TYPE_DIALOG");
}

// openbox draws titles in bold "sans" of 8 points and puts the window icon,
// minimise, maximise and close, each about as wide as the bar is high, in
// the title bar: a short success message still shows its whole title.
TEST_F(MessageFormRealX, AShortMessageShowsItsWholeTitle)
{
    const QString title = QStringLiteral("Ostrand Online Brenvik Tool");
    int frameWidth = 0;
    int barHeight = 0;
    WhenActive([&](TMessageForm *form) {
        // openbox writes the frame's extents as it frames the window; Qt's
        // own frame may keep margins measured before that.
        QRect frame;
        EXPECT_TRUE(RealX::WaitFor([form, &frame] {
            frame = RealX::ManagedFrame(form);
            return !frame.isEmpty() && RealX::ServerGeometry(form).top() > frame.top();
        }));
        frameWidth = frame.width();
        barHeight = RealX::ServerGeometry(form).top() - frame.top();
        RealX::Click(form->Buttons().first());
    });
    EXPECT_EQ(ShowMessageForm(title, QStringLiteral("Saved."), {"&OK"}), 0);
    QFont font(QStringLiteral("sans"));
    font.setPointSize(8);
    font.setBold(true);
    ASSERT_GT(barHeight, 0) << "openbox gave no title bar";
    EXPECT_GE(frameWidth - 4 * barHeight, QFontMetrics(font).horizontalAdvance(title))
        << "frame " << frameWidth << ", bar " << barHeight;
}

// Eight captions in English and in German: the row stays inside the dialog,
// and a button cuts only the caption that does not fit it. Each picture is
// kept beside the test program, to be looked at.
TEST_F(MessageFormRealX, EightButtonsShowTheCaptionsThatFitWhole)
{
    const std::pair<const char *, QStringList> languages[] = {
        {"en", {"&Yes", "&No", "&OK", "&Cancel", "&Abort", "&Retry", "Yes to &all", "No to a&ll"}},
        {"de", {"&Ja", "&Nein", "&OK", "&Abbrechen", "Abb&ruch", "&Wiederholen", "Ja, &alle", "Nein, k&eine"}},
    };
    for (const auto &entry : languages) {
        const char *const language = entry.first;
        const QStringList &captions = entry.second;
        SCOPED_TRACE(language);
        QStringList shown;
        QList<int> widths;
        QList<int> rights;
        int clientWidth = 0;
        QFont font;
        WhenActive([&](TMessageForm *form) {
            font = form->Buttons().first()->font();
            clientWidth = form->ClientWidth();
            for (const Te3_SpeedButton *button : form->Buttons()) {
                shown.append(button->Caption());
                widths.append(button->width());
                rights.append(button->geometry().right());
            }
            RealX::ScreenImage(form).save(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/MessageForm-xvfb-eight-buttons-%1.png")
                                                    .arg(QLatin1String(language)),
                                          "PNG");
            RealX::Click(form->Buttons()[3]);
        });
        EXPECT_EQ(ShowMessageForm(QStringLiteral("Brenvik"), QStringLiteral("Replace the file?"), captions), 3);
        ASSERT_EQ(shown.size(), 8);
        for (int i = 0; i < 8; ++i) {
            const int text = QFontMetrics(font).horizontalAdvance(QString(captions[i]).remove(u'&'));
            if (text + 20 <= widths[i]) {
                EXPECT_EQ(shown[i], captions[i]) << "fits a button of " << widths[i];
            }
            EXPECT_LT(rights[i], clientWidth) << i;
        }
    }
}

// A caption cut to fit its button is drawn whole inside the frame: its first
// and last glyph keep a few pixels of air to the frame's inner edge.
// A message as long as the dialog's widest window, in English and in German:
// every line's ink ends at least a left margin's width before the client
// area's right edge, under openbox's real frame. Each picture is kept beside
// the test program, to be looked at.
TEST_F(MessageFormRealX, ALongMessageKeepsItsRightMarginInEnglishAndGerman)
{
    struct Message {
        const char *language;
        QString text;
    };
    const Message messages[] = {
        {"en", QStringLiteral("Note that pharmaceutical products are excluded currently from patent protection in "
                              "Cambodia until 2033: see OJ Ostrand 2018, A16. The fees of this batch are payable "
                              "by the due date of each payment; a payment made later may need a surcharge, which "
                              "the office will ask for in a communication of its own.")},
        {"de", QStringLiteral("Beachten Sie, dass pharmazeutische Erzeugnisse in Kambodscha derzeit bis 2033 vom "
                              "Patentschutz ausgenommen sind: siehe ABl. Ostrand 2018, A16. Die Gebühren dieses "
                              "Stapels sind bis zum Fälligkeitsdatum jeder Zahlung zu entrichten; eine spätere "
                              "Zahlung kann einen Zuschlag erfordern, den das Amt in einer eigenen Mitteilung "
                              "anfordert.")},
    };
    for (const Message &message : messages) {
        SCOPED_TRACE(message.language);
        QImage image;
        QRect label;
        int lines = 0;
        WhenActive([&](TMessageForm *form) {
            label = form->MessageLabel->geometry();
            lines = label.height() / form->fontMetrics().height();
            image = RealX::ScreenImage(form);
            image.save(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/MessageForm-xvfb-long-%1.png").arg(QLatin1String(message.language)),
                       "PNG");
            RealX::Click(form->Buttons().first());
        });
        EXPECT_EQ(ShowMessageForm(QStringLiteral("Brenvik"), message.text, {"&OK"}), 0);
        ASSERT_FALSE(image.isNull());
        ASSERT_GE(lines, 2) << "the text should break into lines";
        int right = -1;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 96)
                    right = std::max(right, x);
        ASSERT_GE(right, 0) << "no text drawn";
        EXPECT_LE(right + 1 + label.x(), image.width()) << "ink to " << right << " in " << image.width();
    }
}

TEST_F(MessageFormRealX, ACutCaptionKeepsItsFirstAndLastGlyphInsideTheFrame)
{
    const QString longCaption =
        QStringLiteral("Write the batch to the folder of the patent office and keep a copy of it in the archive");
    QImage image;
    QString caption;
    WhenActive([&](TMessageForm *form) {
        const Te3_SpeedButton *cut = form->Buttons()[1];
        caption = cut->Caption();
        image = RealX::ScreenImage(cut);
        // Kept beside the test program, to be looked at.
        image.save(QCoreApplication::applicationDirPath() + "/MessageForm-xvfb-cut-caption.png", "PNG");
        RealX::Click(form->Buttons()[0]);
    });
    EXPECT_EQ(ShowMessageForm(QStringLiteral("Brenvik"), QStringLiteral("Send the batch?"), {"&No", longCaption}), 0);
    ASSERT_TRUE(caption.endsWith(QLatin1String("..."))) << caption.toStdString();
    ASSERT_FALSE(image.isNull());
    // The ink of the caption: dark pixels inside the two-pixel frame.
    int left = image.width();
    int right = -1;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            if (qGray(image.pixel(x, y)) < 96) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0) << "no caption drawn";
    EXPECT_GE(left, 5) << caption.toStdString();
    EXPECT_LE(right, image.width() - 6) << caption.toStdString() << " in " << image.width();
}

} // namespace

// A message box answers the keypad's Enter as it answers Return: with the
// focused button, the first or the one Tab moved to.
TEST_F(MessageFormRealX, TheKeypadsEnterAnswersWithTheFocusedButton)
{
    struct Case
    {
        const char *keys;
        int answer;
    };
    for (const Case &c : {Case{"KP_Enter", 0}, Case{"Tab KP_Enter", 1}, Case{"Tab Return", 1}}) {
        SCOPED_TRACE(c.keys);
        WhenActive([&](TMessageForm *) { RealX::Keys(QString::fromLatin1(c.keys)); });
        EXPECT_EQ(ShowMessageForm(QStringLiteral("Payment Tool"), QStringLiteral("Save the batch?"),
                                  {"&Yes", "&No"}),
                  c.answer);
    }
}
