/*
 * Loads the dictionary file built next to the programs and checks it against the readable source
 * list, language by language. It also checks that program texts keyed by their English wording
 * translate.
 */
#include "DictionaryFixture.h"

#include "AvailableLanguageList.h"
#include "MLTranslate.h"

// The dictionary built beside the programs holds every text of its readable
// list in each of the three languages.
TEST(ShippedDictionary, EveryTextIsTranslatedInEachLanguage)
{
    const QString dictionary = QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf");
    QFile list(QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QList<QStringList> entries;
    // Each line holds key, English, German and French, separated by tabs. Empty lines and lines
    // starting with '#' are skipped.
    for (const QString &line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            entries << line.split(QLatin1Char('\t'));
    }
    // More than 119 entries guards against a list read short, which would let the loop below pass
    // on almost nothing.
    ASSERT_GT(entries.size(), 119);

    const QList<QPair<quint8, int>> languages = {{LangEnglish, 1}, {LangGerman, 2}, {LangFrench, 3}};
    for (const auto &[language, column] : languages) {
        // The language is set before MLStart, the dictionary is loaded after it, and MLStop ends
        // each round, so every language starts from a fresh load.
        MLCurrentLanguage = language;
        MLStart();
        MLLoadDictionary(dictionary);
        for (const QStringList &entry : entries) {
            ASSERT_EQ(entry.size(), 4) << entry.join(QLatin1Char('|')).toStdString();
            // A text holding a line break writes it as the four characters \r\n.
            const QString text = QString(entry[column]).replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
            EXPECT_EQ(MLTranslateKey(entry[0], entry[1]), text) << entry[0].toStdString();
        }
        MLStop();
    }
}

TEST(ShippedDictionary, ProgramTextsUseTheirEnglishKeys)
{
    MLCurrentLanguage = LangGerman;
    MLStart();
    MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf"));
    EXPECT_EQ(MLTranslate(QStringLiteral("FILTER_Unknown"), QStringLiteral("Unknown")), QStringLiteral("Unbekannt"));
    EXPECT_EQ(MLTranslate(QStringLiteral("Total:          (%d fees) %s \u20ac"), QStringLiteral("x")),
              QStringLiteral("Summe:          (%d Geb\u00fchren) %s \u20ac"));
    MLStop();
}
