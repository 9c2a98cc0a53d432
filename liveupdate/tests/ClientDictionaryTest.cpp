/*
 * Checks the client's text table against the shipped dictionary. ShippedTexts loads the dictionary
 * in one language, registers the client texts, takes a snapshot and resets the texts to their
 * built-in values, so every call starts from the same state. The tests compare key sets, look for
 * untranslated or empty texts and check a few exact translations and a line break.
 */
#include "AvailableLanguageList.h"
#include "LUConst.h"
#include "MLTranslate.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using TTexts = QMap<QString, QString>;

// Every text of the client's table by its key, as it stands now.
TTexts CurrentTexts()
{
    TTexts texts;
    for (const auto &[key, text] : ClientTextTable())
        texts.insert(key, *text);
    return texts;
}

// The client's texts as the shipped dictionary gives them in `language`.
TTexts ShippedTexts(quint8 language)
{
    const quint8 saved = MLCurrentLanguage;
    // The language is set before MLStart and restored after MLStop, so later callers see the
    // language that was current before.
    MLCurrentLanguage = language;
    MLStart();
    MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
    RegisterClientTexts();
    MLStop();
    MLCurrentLanguage = saved;
    const TTexts texts = CurrentTexts();
    // Resetting after the snapshot keeps one language's texts from carrying into the next call or
    // test.
    ResetClientTexts();
    return texts;
}

} // namespace

TEST(ClientDictionary, EveryTextHasItsOwnKeyAndVariable)
{
    QSet<QString> keys;
    QSet<const QString *> variables;
    for (const auto &[key, text] : ClientTextTable()) {
        EXPECT_FALSE(keys.contains(key)) << "key twice: " << key.toStdString();
        // If two keys shared one variable, loading one key's translation would overwrite the
        // other's text.
        EXPECT_FALSE(variables.contains(text)) << "variable twice: " << key.toStdString();
        keys.insert(key);
        variables.insert(text);
    }
}

TEST(ClientDictionary, EnglishIsExactlyTheBuiltInText)
{
    ResetClientTexts();
    TTexts builtIn = CurrentTexts();
    builtIn[QStringLiteral("csApplicationTitle")] = QStringLiteral("Live Update Client"); // the title starts shorter
    EXPECT_EQ(ShippedTexts(LangEnglish), builtIn);
}

TEST(ClientDictionary, GermanAndFrenchTranslateEveryText)
{
    ResetClientTexts();
    const TTexts english = CurrentTexts();
    for (const quint8 language : {LangGerman, LangFrench}) {
        const TTexts texts = ShippedTexts(language);
        EXPECT_EQ(texts.keys(), english.keys());
        for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
            SCOPED_TRACE(text.key().toStdString());
            // An underscore in a German or French text is taken as a sign that the text was left
            // untranslated.
            EXPECT_FALSE(text.value().contains(QLatin1Char('_'))) << "untranslated: " << text.value().toStdString();
            EXPECT_FALSE(text.value().isEmpty());
        }
    }
}

TEST(ClientDictionary, TextsInTheLanguageChosen)
{
    const struct {
        quint8 language;
        const char *key;
        const char *text;
    } cases[] = {
        {LangGerman, "csDownloaded", "Heruntergeladen"},
        {LangFrench, "csDownloaded", "Téléchargé"},
        {LangGerman, "csMsgDownloadingIsCompleted", "Das Herunterladen wurde erfolgreich abgeschlossen."},
        {LangFrench, "csYes", "&Oui"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShippedTexts(c.language).value(QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
}

TEST(ClientDictionary, ALineBreakSurvivesTheReadableList)
{
    for (const quint8 language : {LangEnglish, LangGerman, LangFrench}) {
        const QString text = ShippedTexts(language).value(QStringLiteral("csMsgMainTxtFileNotExists"));
        // The dictionary's line break must arrive as exactly one CR LF pair, with no backslash
        // escape left in the text.
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('\\')));
    }
}
