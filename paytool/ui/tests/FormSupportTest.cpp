#include "StartedProgram.h"

#include "DictionaryCompleteness.h"
#include "ShellOpen.h"
#include "TFormSupport.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "Te3_Label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Records every target the shell would open.
class RecordingShell
{
public:
    RecordingShell()
    {
        ShellOpen::setHandler([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    ~RecordingShell() { ShellOpen::setHandler({}); }

    QStringList opened;
};

using FormSupportTest = StartedProgram;

} // namespace

TEST_F(FormSupportTest, TheLinksOpenMailAndTheWebThroughTheShell)
{
    RecordingShell shell;
    TFormSupport form;
    form.lblEMailText->SetCaption("  help@example.org ");
    form.lblINetAddr->SetCaption(" www.example.org ");
    form.resize(form.size());
    QTest::mouseClick(form.lblEMailText, Qt::LeftButton);
    QTest::mouseClick(form.lblINetAddr, Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList({"mailto:help@example.org", "https://www.example.org"}));
}

TEST(FormSupportLinkTest, AWebAddressWithoutSchemeBecomesAnHttpsLink)
{
    EXPECT_EQ(TFormSupport::WebLink(" www.example.org "), "https://www.example.org");
    EXPECT_EQ(TFormSupport::WebLink("http://example.org/x"), "http://example.org/x");
}

TEST_F(FormSupportTest, CopyPutsTheCaptionOfTheLabelTheMenuWasOpenedOn)
{
    TFormSupport form;
    QGuiApplication::clipboard()->setText("before");
    form.pmLabel->SetPopupComponent(form.lblEMailText);
    form.pmiCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), form.lblEMailText->GetCaption());
    form.pmLabel->SetPopupComponent(form.lblINetAddr);
    form.pmiCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), form.lblINetAddr->GetCaption());

    QGuiApplication::clipboard()->setText("before");
    form.pmLabel->SetPopupComponent(form.pmLabel);
    form.pmiCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing for any other component";
}

TEST_F(FormSupportTest, EveryShownTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormSupport>(); });
    EXPECT_FALSE(texts.isEmpty());
    EXPECT_EQ(MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3),
              QStringList());
}
