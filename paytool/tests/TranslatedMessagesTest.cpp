#include "TranslatedMessages.h"

#include "AvailableLanguageList.h"
#include "MLTranslate.h"
#include "PaytoolFixtures.h"
#include "RecordingNotifier.h"

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;

const QString InvalidInput = QStringLiteral("Invalid input value.  Use escape key to abandon changes");

struct TShownCase {
    quint8 language;
    QString caption, text;
    QStringList buttons;
};

// What the presenter underneath gets for one message in `language`.
RecordingNotifier::Shown shownIn(quint8 language, const QString &caption, const QString &text,
                                 const QStringList &buttons)
{
    RecordingNotifier underneath;
    MLCurrentLanguage = language;
    MLStart();
    MLLoadDictionary(installedDir() + QStringLiteral("/Brenviktool.lgf"));
    {
        const TTranslatedMessages translated;
        MessageNotifier().Show(TMsgDlgType::mtWarning, caption, text, buttons);
    }
    MLStop();
    EXPECT_EQ(&MessageNotifier(), &underneath) << "the presenter in force before comes back";
    return underneath.shown.value(0);
}

} // namespace

TEST(TranslatedMessagesTest, CaptionsAndTextsTheDictionaryHasComeInTheDisplayLanguage)
{
    const TShownCase cases[] = {
        {LangGerman, "Fehler", "Ungültiger Eingabewert.  Mit der Escape-Taste verwerfen Sie die Änderungen", {"OK", "&Ja"}},
        {LangFrench, "Erreur",
         "Valeur saisie non valide.  Appuyez sur Échap pour abandonner les modifications", {"OK", "&Oui"}},
        {LangEnglish, "Error", InvalidInput, {"OK", "&Yes"}},
    };
    for (const TShownCase &c : cases) {
        const auto shown = shownIn(c.language, QStringLiteral("Error"), InvalidInput, {"OK", "&Yes"});
        EXPECT_EQ(shown.caption, c.caption) << int(c.language);
        EXPECT_EQ(shown.text, c.text) << int(c.language);
        EXPECT_EQ(shown.buttons, c.buttons) << int(c.language);
        EXPECT_EQ(shownIn(c.language, QStringLiteral("Warning"), QString(), {}).caption,
                  c.language == LangGerman ? "Warnung" : c.language == LangFrench ? "Avertissement" : "Warning");
    }
}

TEST(TranslatedMessagesTest, WhatTheDictionaryLacksOrTheProgramTranslatedPassesUnchanged)
{
    // A title and a text with no word, and a text already in German.
    for (const QString &text : {QStringLiteral("No such word here"), QStringLiteral("Leere Datei.")}) {
        const auto shown = shownIn(LangGerman, QStringLiteral("Ostrand Online Brenvik Tool"), text, {"&Ja"});
        EXPECT_EQ(shown.caption, "Ostrand Online Brenvik Tool");
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.buttons, QStringList{"&Ja"});
    }

    // Without a dictionary nothing is translated.
    RecordingNotifier underneath;
    {
        const TTranslatedMessages translated;
        MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), InvalidInput, {"OK"});
    }
    EXPECT_EQ(underneath.shown.value(0).caption, "Error");
    EXPECT_EQ(underneath.shown.value(0).text, InvalidInput);
}
