/*
 * Runs the program body in this process, with a fresh common application data folder and the
 * program file set in the build's program folder, and checks start and end. Closing the main
 * window or a SIGTERM writes the settings and frees the main settings storage, the user's locale
 * sets the number separators, and "CHECK_lu" asks about live update without a window. Each test
 * queues a zero-delay timer that acts once the event loop runs. A 10 s timer exits the loop with
 * code 2, so a missing window fails the test instead of hanging it.
 */
#include "Clock.h"
#include "DayNumber.h"
#include "IniFile.h"
#include "MainIniStorage.h"
#include "NumberLocales.h"
#include "ProgramBody.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <csignal>

#include <gtest/gtest.h>

namespace {

class ProgramBodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appData = TestEnvironment::freshDir(QStringLiteral("appdata"));
        qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        // The settings file below the common application data, where the tests expect the shutdown
        // to have written the settings.
        iniFile = appData + "/Brenvik Tool/config/Brenviktool.ini";
    }
    void TearDown() override
    {
        // The start can take the separators from the user's locale; going back to the defaults
        // keeps later tests independent of that.
        TRegionalSettings::ResetToDefaults();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    QString appData;
    QString iniFile;
};

} // namespace

TEST_F(ProgramBodyTest, ShowsTheCaptionedWindowAndClosingRunsTheShutdown)
{
    QString caption;
    bool visible = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FormMain") {
                caption = window->windowTitle();
                visible = window->isVisible();
                // A language differing from the stored one is set just before the close, so "fr"
                // in the file later proves the shutdown wrote the storage back.
                MainIniStorage().Language = "fr";
                window->close();
            }
        }
    });
    // Should the window never appear, the loop still ends.
    QTimer::singleShot(10000, [] { QApplication::exit(2); });
    EXPECT_EQ(RunProgramBody({}), 0);
    EXPECT_EQ(caption, "Ostrand Online Brenvik Tool");
    EXPECT_TRUE(visible);
    // A successful run also freed the storage, so after it no main settings storage is left.
    EXPECT_FALSE(HasMainIniStorage());
    EXPECT_EQ(TIniFile(iniFile).ReadString("Main", "Language", ""), "fr");
}

// The separators of numbers come from the user's locale when the program
// starts; the windows keep the language of the settings.
TEST_F(ProgramBodyTest, StartTakesTheSeparatorsOfTheUserLocale)
{
    if (!TRegionalSettings::FromLocale(NumberLocales::DeDe))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine (scripts/deps generates it)";
    // LC_ALL is saved and set to the German locale for the run only, and is restored before any
    // expectation is checked.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", NumberLocales::DeDe);
    TRegionalSettings during;
    QString caption;
    QTimer::singleShot(0, [&] {
        // The separators are read while the program runs, from inside its event loop.
        during = TRegionalSettings::Current();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FormMain") {
                caption = window->windowTitle();
                window->close();
            }
        }
    });
    QTimer::singleShot(10000, [] { QApplication::exit(2); });
    const int exitCode = RunProgramBody({});
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(during.DecimalSeparator, u',');
    EXPECT_EQ(during.ThousandSeparator, u'.');
    EXPECT_EQ(during.ListSeparator, u';');
    EXPECT_EQ(caption, "Ostrand Online Brenvik Tool");
}

TEST_F(ProgramBodyTest, CheckLiveUpdateRunAsksEndsWithoutTheWindowAfterTheShutdown)
{
    // Live update is off in the default settings; the run asks all the same,
    // and answering "&No" still stores today as the last update.
    RecordingNotifier notifier(1);
    // A fixed clock makes the stored last update day a known value to compare against.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    QTimer::singleShot(10000, [] { QApplication::exit(2); });
    EXPECT_EQ(RunProgramBody({"CHECK_lu"}), 0);
    Clock::reset();
    EXPECT_TRUE(QFileInfo(iniFile).isFile());
    EXPECT_TRUE(TIniFile(iniFile).ValueExists("DepAccSettings", "DefDir"));
    EXPECT_FALSE(HasMainIniStorage());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Would you like to run Live Update?");
    EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
    EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(TIniFile(iniFile).ReadInteger("Live Update", "Last Update", 0),
              DayNumber::fromDate(QDate(2026, 3, 5)));
}

TEST_F(ProgramBodyTest, ATerminationSignalRunsTheShutdownWithoutQuestions)
{
    bool shown = false;
    RecordingNotifier notifier;
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FormMain" && window->isVisible()) {
                shown = true;
                // As with a close, the changed language shows whether the shutdown wrote the
                // settings file.
                MainIniStorage().Language = "de";
                ::raise(SIGTERM);
            }
        }
    });
    QTimer::singleShot(10000, [] { QApplication::exit(2); });
    EXPECT_EQ(RunProgramBody({}), 0);
    EXPECT_TRUE(shown);
    // A signal ends the program without any box, so the notifier must have recorded nothing.
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
    // The settings and the layout were written as at a close.
    EXPECT_EQ(TIniFile(iniFile).ReadString("Main", "Language", ""), "de");
    // WinWidth is present only if the window layout was saved during the signal's shutdown.
    EXPECT_NE(TIniFile(iniFile).ReadInteger("Main", "WinWidth", -1), -1);
    EXPECT_FALSE(HasMainIniStorage());
}
