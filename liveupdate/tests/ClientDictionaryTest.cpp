#include "AvailableLanguageList.h"
#include "LUConst.h"
#include "MLTranslate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every text of the client's table.
const std::vector<QString *> &ClientTexts()
{
    static const std::vector<QString *> texts = {
        &csApplicationTitle, &csAll, &csNew, &csDownloaded, &csInstalled, &csGrColumnUpdate,
        &csGrColumnCritical, &csGrColumnType, &csGrColumnDescription, &csGrColumnStatus,
        &csGrColumnDate, &csGrColumnFile, &csGrColumnVersion, &csUpdateTypeInstallation,
        &csUpdateTypePatch, &csUpdateTypeMaintenance, &csMaintCreationDate,
        &csMaintCollectionDate, &csMaintApplyingDate, &csMsgCaptionWarning,
        &csMsgServerCouldNotBeContacted, &csMsgNewUpdatesFound, &csMsgSSLInitialisationFailed,
        &csMsgVerifingIsInProgress, &csMsgDownloadingIsCompleted,
        &csMsgDownloadingFailedErrorSignature, &csMsgDownloadingFailed, &csMsgFileNotExists,
        &csMsgMainTxtFileNotExists, &csMsgInstallationFailedErrorSignature,
        &csMsgCannotCreateDir, &csMsgCheckingForUpdates, &csMsgCheckingForUpdatesURL,
        &csERROR_AT_PARSING, &csNoNewUpdates, &csYes, &csNo, &csMailMessage};
    return texts;
}

QStringList CurrentTexts()
{
    QStringList texts;
    for (const QString *text : ClientTexts())
        texts.append(*text);
    return texts;
}

// The client's texts as the shipped dictionary gives them in `language`.
QStringList ShippedTexts(quint8 language)
{
    const quint8 saved = MLCurrentLanguage;
    MLCurrentLanguage = language;
    MLStart();
    MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
    RegisterClientTexts();
    MLStop();
    MLCurrentLanguage = saved;
    const QStringList texts = CurrentTexts();
    ResetClientTexts();
    return texts;
}

} // namespace

TEST(ClientDictionary, EnglishIsExactlyTheBuiltInText)
{
    ResetClientTexts();
    QStringList builtIn = CurrentTexts();
    builtIn[0] = QStringLiteral("Live Update Client"); // the title starts shorter
    EXPECT_EQ(ShippedTexts(LangEnglish), builtIn);
}

TEST(ClientDictionary, GermanAndFrenchTranslateEveryText)
{
    for (const quint8 language : {LangGerman, LangFrench}) {
        const QStringList texts = ShippedTexts(language);
        for (const QString &text : texts) {
            EXPECT_FALSE(text.contains(QLatin1Char('_'))) << "untranslated: " << text.toStdString();
            EXPECT_FALSE(text.isEmpty());
        }
    }
}

TEST(ClientDictionary, TextsInTheLanguageChosen)
{
    const QStringList german = ShippedTexts(LangGerman);
    const QStringList french = ShippedTexts(LangFrench);
    EXPECT_EQ(german[3], "Heruntergeladen");
    EXPECT_EQ(french[3], "Téléchargé");
    EXPECT_EQ(german[24], "Das Herunterladen wurde erfolgreich abgeschlossen.");
    EXPECT_EQ(french[35], "&Oui");
}

TEST(ClientDictionary, ALineBreakSurvivesTheReadableList)
{
    for (const quint8 language : {LangEnglish, LangGerman, LangFrench}) {
        const QStringList texts = ShippedTexts(language);
        EXPECT_EQ(texts[28].count(QStringLiteral("\r\n")), 1) << texts[28].toStdString();
        EXPECT_FALSE(texts[28].contains(QLatin1Char('\\')));
    }
}
