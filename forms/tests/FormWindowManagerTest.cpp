#include "RealX.h"
#include "TEventWatch.h"
#include "TForm.h"
#include "TWindowManagerHints.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The X window type's name (_NET_WM_WINDOW_TYPE_...) of `form`'s window.
QByteArray WindowType(const TForm &form)
{
    const QVector<quint32> types = RealX::WindowProperty32(&form, "_NET_WM_WINDOW_TYPE");
    return types.isEmpty() ? QByteArray() : RealX::AtomName(types.first());
}

struct HintsCase {
    const char *window;
    TFormBorderStyle style;
    TBorderIcons icons;
    bool takesClose;
    quint32 functions;   // resize 2, move 4, minimise 8, maximise 0x10, close 0x20
    quint32 decorations; // border 2, resize handles 4, title 8, menu 0x10, minimise 0x20, maximise 0x40
    const char *type;
};

const HintsCase kHintsCases[] = {
    {"main window", bsSizeable, biSystemMenu | biMinimize | biMaximize, true, 0x3e, 0x7e, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {"editor window", bsSizeable, biSystemMenu | biMaximize, true, 0x36, 0x5e, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {"settings dialog", bsDialog, biSystemMenu, true, 0x24, 0x1a, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {"dialog asking for every icon", bsDialog, biSystemMenu | biMinimize | biMaximize, true, 0x24, 0x1a,
     "_NET_WM_WINDOW_TYPE_DIALOG"},
    {"message dialog", bsDialog, 0, true, 0x24, 0x0a, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {"transfer window", bsDialog, 0, false, 0x04, 0x0a, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {"waiting notice", bsSingle, 0, false, 0x04, 0x0a, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {"fixed window", bsSingle, biSystemMenu | biMinimize, true, 0x2c, 0x3a, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {"log window", bsSizeToolWin, 0, true, 0x26, 0x0e, "_NET_WM_WINDOW_TYPE_UTILITY"},
    {"borderless window", bsNone, biSystemMenu, true, 0x24, 0x00, "_NET_WM_WINDOW_TYPE_NORMAL"},
};

std::unique_ptr<TForm> MadeForm(TFormBorderStyle style, TBorderIcons icons, bool takesClose)
{
    auto form = std::make_unique<TForm>();
    form->SetCaption(QStringLiteral("Window manager test"));
    form->SetClientSize(260, 90);
    form->SetBorderStyle(style);
    form->SetBorderIcons(icons);
    form->SetTakesWindowClose(takesClose);
    form->endLoad();
    return form;
}

// The hints a mapped window asks of openbox: flags (functions and
// decorations given), functions, decorations, input mode, status.
TEST(FormWindowManagerRealX, MappedWindowsAskForWhatTheirBorderAndIconsAllow)
{
    REQUIRE_REAL_X();
    for (const HintsCase &c : kHintsCases) {
        SCOPED_TRACE(c.window);
        const auto form = MadeForm(c.style, c.icons, c.takesClose);
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        EXPECT_EQ(RealX::WindowProperty32(form.get(), "_MOTIF_WM_HINTS"),
                  QVector<quint32>({0x3, c.functions, c.decorations, 0, 0}));
        EXPECT_EQ(WindowType(*form), c.type);
    }
}

// Changing the icons or the close of a shown window asks anew (Qt writes
// its own hints whenever the flags change).
TEST(FormWindowManagerRealX, AShownWindowAsksAnewWhenItsIconsChange)
{
    REQUIRE_REAL_X();
    const auto form = MadeForm(bsSizeable, biSystemMenu | biMinimize | biMaximize, true);
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    const auto hints = [&form] { return RealX::WindowProperty32(form.get(), "_MOTIF_WM_HINTS"); };
    form->SetBorderIcons(biSystemMenu);
    EXPECT_TRUE(RealX::WaitFor([&] { return hints() == QVector<quint32>({0x3, 0x26, 0x1e, 0, 0}); }))
        << ::testing::PrintToString(hints());
    form->SetTakesWindowClose(false);
    EXPECT_TRUE(RealX::WaitFor([&] { return hints() == QVector<quint32>({0x3, 0x06, 0x1e, 0, 0}); }))
        << ::testing::PrintToString(hints());
}

// A minimum drawn for a larger screen (or grown by a scale factor, as the
// main window's 1000 pixels at 1.5 on 1280 x 1024) never puts the window's
// frame and close button beyond the screen.
TEST(FormWindowManagerRealX, AMinimumLargerThanTheScreenShrinksToItAndTheFrameFits)
{
    REQUIRE_REAL_X();
    const auto form = MadeForm(bsSizeable, biSystemMenu | biMinimize | biMaximize, true);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    form->setMinimumSize(area.width() + 200, area.height() + 100);
    form->resize(form->minimumSize());
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    EXPECT_TRUE(RealX::WaitFor([&] { return area.contains(form->frameGeometry()); }))
        << "frame " << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
    EXPECT_LE(form->minimumWidth(), area.width());
    EXPECT_LE(form->minimumHeight(), area.height());
}

// While openbox frames a window it may report it at the screen's corner
// (the window at 0,0 in a frame not yet placed). A form centred on the
// screen, a message box above all, keeps its place: it asks for no move on
// that report, and shows centred once the manager has told where it is.
TEST(FormWindowManagerRealX, AReportOfTheCornerWhileTheFormIsFramedLeavesItCentred)
{
    REQUIRE_REAL_X();
    const auto form = MadeForm(bsDialog, 0, true);
    form->SetPosition(poScreenCenter);
    // The report comes as the program first learns the frame, before the
    // form has seen a move or a resize with it.
    bool reported = false;
    const auto reportCorner = [&] {
        if (reported || !form->isVisible() || form->windowHandle()->frameMargins().isNull())
            return;
        reported = true;
        RealX::SendConfigureNotify(form.get(), QPoint(0, 0));
    };
    const TEventWatch moves(form.get(), QEvent::Move, reportCorner);
    const TEventWatch resizes(form.get(), QEvent::Resize, reportCorner);
    form->show();
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->windowHandle()->frameMargins().isNull(); }))
        << "openbox never framed the form";
    reportCorner();
    ASSERT_TRUE(reported);
    ASSERT_TRUE(RealX::Sync());
    // It stands where the last report put it: at the corner, or, where
    // openbox's own report of the place it chose came after the corner's
    // (as it may on a busy machine), where the server has it. A form that
    // moved itself stands at neither until openbox has moved its frame.
    const QRect afterReport = form->geometry();
    EXPECT_TRUE(afterReport.topLeft() == QPoint(0, 0) || afterReport == RealX::ServerGeometry(form.get()))
        << "the form moved itself on the report: at " << afterReport.x() << "," << afterReport.y()
        << ", the server has it at " << RealX::ServerGeometry(form.get()).x() << ","
        << RealX::ServerGeometry(form.get()).y();

    // The manager's next report tells where the server has the window.
    RealX::SendConfigureNotify(form.get(), RealX::ServerGeometry(form.get()).topLeft());
    ASSERT_TRUE(RealX::WaitFor([&] { return form->geometry() == RealX::ServerGeometry(form.get()); }));
    const QPoint centre = QApplication::primaryScreen()->availableGeometry().center();
    const QPoint frameCentre = form->frameGeometry().center();
    // Centred with the frame the form assumed before it was framed.
    EXPECT_LE((frameCentre - centre).manhattanLength(), 16)
        << "frame centre " << frameCentre.x() << "," << frameCentre.y() << " for the screen's " << centre.x() << ","
        << centre.y();
}

TEST(FormWindowManagerRealX, TheManagersCloseAsksTheCloseQueryOfAFormThatTakesIt)
{
    REQUIRE_REAL_X();
    const auto form = MadeForm(bsDialog, biSystemMenu, true);
    int queries = 0;
    form->OnCloseQuery = [&queries](bool &CanClose) { CanClose = ++queries > 1; };
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    RealX::SendDeleteWindow(form.get());
    EXPECT_TRUE(form->isVisible()) << "the close query refused";
    RealX::SendDeleteWindow(form.get());
    EXPECT_TRUE(RealX::WaitFor([&] { return !form->isVisible(); }));
    EXPECT_EQ(queries, 2);
}

TEST(FormWindowManagerRealX, AFormThatTakesNoCloseStaysOpenModalOrNotAndCodeStillClosesIt)
{
    REQUIRE_REAL_X();
    const auto form = MadeForm(bsDialog, 0, false);
    int queries = 0;
    form->OnCloseQuery = [&queries](bool &) { ++queries; };
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    RealX::SendDeleteWindow(form.get());
    RealX::Keys(QStringLiteral("Escape"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(queries, 0);
    form->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(queries, 1);

    bool stayed = false;
    QTimer::singleShot(0, form.get(), [&] {
        const bool active = RealX::WaitFor([&] { return form->isVisible() && form->isActiveWindow(); });
        EXPECT_TRUE(active) << "the modal form never became active";
        if (active) {
            RealX::SendDeleteWindow(form.get());
            stayed = form->isVisible() && form->ModalResult() == mrNone;
        }
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(stayed);
}

// openbox offers minimise to a window that asks for none (its title bar
// has the button all the same); a window that takes no close comes back at
// once, a window that allows minimising stays minimised.
TEST(FormWindowManagerRealX, AFormThatTakesNoCloseComesBackWhenTheManagerMinimisesIt)
{
    REQUIRE_REAL_X();
    struct Case {
        const char *window;
        TFormBorderStyle style;
        TBorderIcons icons;
        bool takesClose;
        bool staysMinimised;
    };
    const Case cases[] = {
        {"transfer window", bsDialog, 0, false, false},
        {"waiting notice", bsSingle, 0, false, false},
        {"main window", bsSizeable, biSystemMenu | biMinimize | biMaximize, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const auto form = MadeForm(c.style, c.icons, c.takesClose);
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        bool minimised = false;
        const TEventWatch watch(form.get(), QEvent::WindowStateChange,
                                [&] { minimised = minimised || form->isMinimized(); });
        // What the title bar's minimise button does: the manager iconifies
        // the window (ICCCM WM_CHANGE_STATE, as xdotool asks for it).
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowminimize"), QString::number(form->winId())}),
                  0);
        ASSERT_TRUE(RealX::WaitFor([&] { return minimised; })) << "the manager did not minimise it";
        if (c.staysMinimised) {
            EXPECT_TRUE(RealX::Sync());
            EXPECT_TRUE(form->isMinimized());
        } else {
            EXPECT_TRUE(RealX::WaitFor([&] { return !form->isMinimized() && !RealX::ScreenImage(form.get()).isNull(); }))
                << "the window stayed minimised, out of reach";
        }
    }
}

// The rule itself, on every platform.
TEST(WindowManagerHints, MinimiseAndMaximiseNeedTheSystemMenuAndAFrameThatHasThem)
{
    for (const HintsCase &c : kHintsCases) {
        const TWindowManagerHints hints = TWindowManagerHints::Of(c.style, c.icons, c.takesClose);
        EXPECT_EQ(hints.Functions(), c.functions) << c.window;
        EXPECT_EQ(hints.Decorations(), c.decorations) << c.window;
    }
    EXPECT_EQ(TWindowManagerHints::Of(bsSizeable, biMinimize | biMaximize, true).Decorations(), 0x0eu);
    EXPECT_EQ(TWindowManagerHints::Of(bsToolWindow, biSystemMenu | biMaximize, true).Functions(), 0x24u);
}

} // namespace
