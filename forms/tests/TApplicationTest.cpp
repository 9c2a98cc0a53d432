/*
 * Tests the program's application object and the guard around event handlers. An exception that
 * escapes a handler, through QCoreApplication's dispatch or through CallEvent, reaches the message
 * notifier, which RecordingNotifier captures. Exception keeps its own text, EAbort shows nothing,
 * and standard-library exceptions show a generic text in the current language. Only exceptions
 * other than Exception and EAbort are written to the application log. The style and font the
 * windows are drawn with are checked as well.
 */
#include "TApplication.h"

#include "ApplicationLogger.h"
#include "AvailableLanguageList.h"
#include "EventGuard.h"
#include "Exceptions.h"
#include "MLTranslate.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// An object whose event handler throws what it is told to.
class TThrowingObject : public QObject
{
public:
    // Each test sets this before sending an event. It is called only for QEvent::User, so other
    // events Qt delivers to the object pass through untouched.
    std::function<void()> raise;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            raise();
        // Reached only when raise returns without throwing.
        return QObject::event(event);
    }
};

TEST(TApplicationTest, TheTestsRunOnTheProgramsApplicationObject)
{
    // The cast succeeds only if the test runner created a TApplication rather than a plain Qt
    // application object.
    EXPECT_NE(qobject_cast<TApplication *>(QCoreApplication::instance()), nullptr);
}

TEST(TApplicationTest, WindowsAreDrawnInFusionAndLiberationSansAtEightPointOfNinetySixDpi)
{
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const QWidget widget;
    const QFontInfo used(widget.font());
    EXPECT_EQ(used.family(), QStringLiteral("Liberation Sans"));
    // Eight points at 96 dpi is 8 × 96 / 72 ≈ 10.67 pixels, which comes out as 11.
    EXPECT_EQ(used.pixelSize(), 11);
    // The width of Arial at 11 pixels: a caption the windows' 75-pixel buttons
    // were sized for fits with the button's margins to spare.
    EXPECT_LE(QFontMetrics(widget.font()).horizontalAdvance(QStringLiteral("Abbrechen")), 60);
}

TEST(TApplicationTest, AnExceptionLeftByAHandlerIsShownAndTheLoopGoesOn)
{
    RecordingNotifier notifier;
    TThrowingObject object;
    object.raise = [] { throw Exception(QStringLiteral("The batch file is locked.")); };
    QEvent posted(QEvent::User);
    // sendEvent answers false because the handler did not run to its end. The exception was caught
    // and shown, and it did not reach the test.
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &posted));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(notifier.shown[0].text, QStringLiteral("The batch file is locked."));

    // A throwing timer inside the event loop: the loop goes on to the next.
    bool later = false;
    // Both timers are due at once. The first throws inside event processing, and the second still
    // setting later shows the loop went on.
    QTimer::singleShot(0, &object, [] { throw std::runtime_error("disk full"); });
    QTimer::singleShot(0, &object, [&later] { later = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(later);
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(notifier.shown[1].text, QStringLiteral("The operation was ended by an unexpected error."))
        << "the standard library's text is not for the user";
}

TEST(TApplicationTest, SilentAbortShowsNothing)
{
    RecordingNotifier notifier;
    TThrowingObject object;
    object.raise = [] { throw EAbort(); };
    QEvent posted(QEvent::User);
    QCoreApplication::sendEvent(&object, &posted);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST(EventGuardTest, CallEventAnswersWhetherTheHandlerRanToItsEnd)
{
    RecordingNotifier notifier;
    std::function<void(int &)> handler;
    int value = 0;
    // An empty std::function is never called, so it counts as not run and CallEvent answers false.
    EXPECT_FALSE(CallEvent(handler, value));
    handler = [](int &v) { v = 7; };
    EXPECT_TRUE(CallEvent(handler, value));
    EXPECT_EQ(value, 7);
    handler = [](int &) { throw Exception(QStringLiteral("No template for this date.")); };
    // A thrown Exception makes CallEvent answer false and shows the exception's own text.
    EXPECT_FALSE(CallEvent(handler, value));
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("No template for this date.")});
}

// The standard library's exceptions carry texts for developers: the user
// reads a translated text; our own error classes keep their messages, also
// those derived from the standard classes.
TEST(EventGuardTest, StandardExceptionsShowATranslatedTextNeverTheirOwn)
{
    // It derives from std::runtime_error but is one of the program's own classes, so its text must
    // reach the user unchanged, unlike the plain standard classes below.
    class TOwnError : public std::runtime_error
    {
    public:
        TOwnError() : std::runtime_error("Unable to write to settings.ini") {}
    };
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw std::bad_alloc(); }, QStringLiteral("There was not enough memory to complete the operation.")},
        {[] { throw std::bad_array_new_length(); },
         QStringLiteral("There was not enough memory to complete the operation.")},
        {[] { throw std::length_error("basic_string::_M_create"); },
         QStringLiteral("The operation was ended by an unexpected error.")},
        {[] { throw std::out_of_range("vector::_M_range_check"); },
         QStringLiteral("The operation was ended by an unexpected error.")},
        {[] { throw std::system_error(std::make_error_code(std::errc::io_error)); },
         QStringLiteral("The operation was ended by an unexpected error.")},
        {[] { throw TOwnError(); }, QStringLiteral("Unable to write to settings.ini")},
        {[] { throw Exception(QStringLiteral("No template for this date.")); },
         QStringLiteral("No template for this date.")},
    };
    // Each case gets a fresh notifier, so each collects exactly one text.
    for (const auto &[thrower, text] : cases) {
        RecordingNotifier notifier;
        EXPECT_FALSE(CallEvent(thrower));
        EXPECT_EQ(notifier.texts(), QStringList{text});
    }

    // In German, from the program's dictionary.
    MLCurrentLanguage = LangGerman;
    // Loads the program's German dictionary so the generic texts come out translated. The notifier
    // has already recorded them when MLStop ends the translation.
    MLStart();
    ASSERT_NE(MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf")), nullptr);
    RecordingNotifier notifier;
    CallEvent(std::function<void()>([] { throw std::bad_alloc(); }));
    // std::logic_error gets the same generic text as every other standard exception that is not
    // about memory.
    CallEvent(std::function<void()>([] { throw std::logic_error("internal"); }));
    MLStop();
    EXPECT_EQ(notifier.texts(), QStringList({"Es war nicht genügend Speicher vorhanden, um den Vorgang abzuschließen.",
                                             "Der Vorgang wurde durch einen unerwarteten Fehler beendet."}));
}

// The log is for faults: a message raised for the user (a rule the input
// broke) is shown and not logged; whatever else escapes a handler, through
// CallEvent or the application's event dispatch, is shown and logged with
// its own text.
TEST(EventGuardTest, OnlyAnExceptionNotRaisedForTheUserIsLogged)
{
    struct Case {
        const char *what;
        std::function<void()> raise;
        QString shown;
        QByteArray logged;
    };
    // An empty shown text means no message is expected, and an empty logged text means the log
    // must stay empty.
    const Case cases[] = {
        {"a rule message", [] { throw Exception(QStringLiteral("Please check the application number: JQ1")); },
         QStringLiteral("Please check the application number: JQ1"), QByteArray()},
        {"a silent abort", [] { throw EAbort(); }, QString(), QByteArray()},
        {"a standard exception", [] { throw std::length_error("basic_string::_M_create"); },
         QStringLiteral("The operation was ended by an unexpected error."),
         "L1 Exception in an event handler: basic_string::_M_create \r\n"},
        {"an unknown exception", [] { throw 42; }, QStringLiteral("Unknown error"),
         "L1 Exception in an event handler: Unknown error \r\n"},
    };
    for (const Case &c : cases) {
        // Each case runs both through CallEvent and through the application's own dispatch, and
        // the two must behave alike.
        for (const bool dispatched : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dispatched ? " out of the event dispatch" : " through CallEvent"));
            // Each run gets a new folder, so a log left by an earlier case cannot be read as this
            // one's.
            const QString logFile =
                TestEnvironment::freshDir(QStringLiteral("eventlog")) + QStringLiteral("/Pay_ext.log");
            StartApplicationLogger(std::make_unique<TApplicationLogger>(logFile));
            RecordingNotifier notifier;
            if (dispatched) {
                TThrowingObject object;
                object.raise = c.raise;
                QEvent posted(QEvent::User);
                QCoreApplication::sendEvent(&object, &posted);
            } else {
                EXPECT_FALSE(CallEvent(c.raise));
            }
            StopApplicationLogger();
            EXPECT_EQ(notifier.texts(), c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
            QFile file(logFile);
            // A log file that cannot be opened reads as empty, which is what the cases without
            // logging expect.
            const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (c.logged.isEmpty()) {
                EXPECT_TRUE(log.isEmpty()) << log.toStdString();
            } else {
                EXPECT_TRUE(log.endsWith(c.logged)) << log.toStdString();
                // Exactly one line: the fault is logged once even when it passes through both the
                // guard and the dispatch.
                EXPECT_EQ(log.count('\n'), 1) << log.toStdString();
            }
        }
    }
}

} // namespace
