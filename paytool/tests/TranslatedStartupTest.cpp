#include "AvailableLanguageList.h"
#include "ImportLogLines.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;

// A program folder with the built dictionary beside the program.
class TranslatedStartup : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        QFile program(programDir + QStringLiteral("/Brenviktool"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        dictionary = programDir + QStringLiteral("/Brenviktool.lgf");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf"), dictionary));
    }

    void shutdown() override
    {
        MLStop();
        ProgramFolderTest::shutdown();
    }

    // Writes [Main] Language through the settings store and starts again.
    void restartWithLanguage(const QString &code)
    {
        start();
        MainIniStorage().Language = code;
        shutdown();
        start();
    }

    QString dictionary;
};

} // namespace

TEST_F(TranslatedStartup, MessageTextsComeInTheConfiguredLanguage)
{
    restartWithLanguage(QStringLiteral("de"));
    EXPECT_EQ(MLCurrentLanguage, LangGerman);
    EXPECT_EQ(MessageText(QStringLiteral("Read only")), QStringLiteral("Schreibgesch\u00fctzt"));
    EXPECT_EQ(MessageText(QStringLiteral("FILTER_Unknown")), QStringLiteral("Unbekannt"));
    EXPECT_EQ(MessageText(QStringLiteral("Templates have been updated successfully.")),
              QStringLiteral("Die Vorlagen wurden erfolgreich aktualisiert."));

    restartWithLanguage(QStringLiteral("FR"));
    EXPECT_EQ(MessageText(QStringLiteral("Read only")), QStringLiteral("Lecture seule"));
}

TEST_F(TranslatedStartup, ImportLogLinesComeInTheConfiguredLanguage)
{
    const QString skipped = QStringLiteral("The header line of an exported CSV file was skipped.");
    restartWithLanguage(QStringLiteral("de"));
    EXPECT_EQ(ImportWarningLine(MessageText(skipped), QStringLiteral("a %s.csv"), 1),
              QStringLiteral("WARNUNG: \"Die Kopfzeile einer exportierten CSV-Datei wurde \u00fcbersprungen.\". "
                             "In der Datei \"a %s.csv\"; In Zeile 1."));
    EXPECT_EQ(ImportErrorLine(QStringLiteral("x"), QStringLiteral("f"), 70000),
              QStringLiteral("FEHLER: \"x\". In der Datei \"f\"; In Zeile 70000."));
    EXPECT_EQ(ImportFailureText(QStringLiteral("x")), QStringLiteral("FEHLER: \"x\" "));

    // English keeps the forms exactly.
    restartWithLanguage(QStringLiteral("en"));
    EXPECT_EQ(ImportWarningLine(MessageText(skipped), QStringLiteral("a %s.csv"), 1),
              QStringLiteral("WARNING: \"%1\". At file \"a %s.csv\"; At line 1.").arg(skipped));
    EXPECT_EQ(ImportFailureText(QStringLiteral("x")), QStringLiteral("ERROR: \"x\" "));
}

TEST_F(TranslatedStartup, EnglishWhereTheLanguageIsBlankOrUnknown)
{
    for (const QString &code : {QString(), QStringLiteral("  "), QStringLiteral("en"), QStringLiteral("xx")}) {
        restartWithLanguage(code);
        EXPECT_NE(MLEngine(), nullptr) << code.toStdString();
        EXPECT_EQ(MLCurrentLanguage, code == QLatin1String("xx") ? LangUnitext : LangEnglish) << code.toStdString();
        EXPECT_EQ(MessageText(QStringLiteral("Read only")), QStringLiteral("Read only")) << code.toStdString();
        EXPECT_EQ(MessageText(QStringLiteral("FILTER_Unknown")), QStringLiteral("Unknown")) << code.toStdString();
        shutdown();
    }
}

TEST_F(TranslatedStartup, NoOrABadDictionaryLeavesTranslationOffSilently)
{
    RecordingNotifier notifier;
    QFile::remove(dictionary);
    restartWithLanguage(QStringLiteral("de"));
    EXPECT_EQ(MLEngine(), nullptr);
    EXPECT_EQ(MessageText(QStringLiteral("FILTER_Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(MessageText(QStringLiteral("Templates have been updated successfully.")),
              QStringLiteral("The templates have been updated successfully."));
    shutdown();

    QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf"), dictionary);
    QFile shortened(dictionary);
    ASSERT_TRUE(shortened.open(QIODevice::ReadWrite));
    shortened.resize(shortened.size() / 2);
    shortened.close();
    start();
    EXPECT_EQ(MLEngine(), nullptr);
    EXPECT_EQ(MessageText(QStringLiteral("Read only")), QStringLiteral("Read only"));
    EXPECT_TRUE(notifier.shown.isEmpty());
}
