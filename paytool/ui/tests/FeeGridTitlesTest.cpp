#include "MainWindowProgram.h"

#include "FormMain.h"
#include "FormMainProbe.h"
#include "GridTitles.h"
#include "IniFile.h"
#include "MLTranslate.h"
#include "RealX.h"
#include "TAction.h"
#include "Te3_DLDrawGrid.h"

#include <QScopeGuard>

namespace {

// The main window at its default size on a real screen, in English, German
// and French: the titles of the fee grid and of the payment list are whole.
class FeeGridTitlesRealX : public MainWindowProgram, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

TEST_P(FeeGridTitlesRealX, EveryTitleIsWholeAtTheDefaultWindowSize)
{
    REQUIRE_REAL_X();
    const QString language = QString::fromLatin1(GetParam());
    TIniFile(MainIniStorage().IniFileName).WriteString(QStringLiteral("Main"), QStringLiteral("Language"), language);
    MainIniStorage().Language = language;
    LoadTranslations();
    LoadMessageTexts();
    const auto english = qScopeGuard([] {
        MLStop();
        LoadMessageTexts();
    });
    auto form = std::make_unique<TFormMain>();
    const TFormMainProbe probe(*form);
    form->SkipFirstActivation();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    EXPECT_TRUE(probe.NewDocumentAction()->Execute());
    ASSERT_TRUE(RealX::Sync());
    ASSERT_GT(probe.DetailFees()->RowCount(), 2);
    EXPECT_EQ(CutGridTitles(*probe.DetailFees()).join(u'|').toStdString(), "");
    EXPECT_EQ(CutGridTitles(*probe.MainFees()).join(u'|').toStdString(), "");
    form->Model().SetModified(false);
}

INSTANTIATE_TEST_SUITE_P(Languages, FeeGridTitlesRealX, ::testing::Values("en", "de", "fr"));
