#include "FormMain.h"

#include "DictionaryCompleteness.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// A started payment tool on the program folder of the build, with a sender
// and one deposit account in its settings.
class FormMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::install();
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        PaytoolUnitStart();
        LoadMessageTexts();
        MainIniStorage().SenderName = QStringLiteral("Sender Ltd");
        MainIniStorage().DepAccounts = {QStringLiteral("28000001=First Holder")};
    }
    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
    }
};

} // namespace

TEST_F(FormMainTest, EveryShownTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormMain>(); });
    ASSERT_FALSE(texts.isEmpty());
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
