/*
 * Tests the Customer Support window. Clicking its e-mail and web labels hands mailto and https
 * URLs to the shell, and the copy item puts the caption of the label the popup menu was opened on
 * onto the clipboard. Every text the window shows must have a dictionary entry. RecordingShell
 * swaps the shell handler for one that only collects the URLs, so nothing is really opened.
 */
#include "StartedProgram.h"

#include "DictionaryCompleteness.h"
#include "FormSupportProbe.h"
#include "ShellOpen.h"
#include "Te3_Label.h"
#include "TFormSupport.h"
#include "TMenu.h"
#include "TMenuItem.h"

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
        // Set in the constructor and cleared in the destructor, so the redirect lasts exactly as
        // long as the object; the handler returns true for every URL.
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
    // The captions carry leading and trailing spaces; the expected URLs below show them trimmed
    // and given a mailto or https scheme.
    Probe(form).EMailLink()->SetCaption("  help@example.org ");
    Probe(form).WebLink()->SetCaption(" www.example.org ");
    form.resize(form.size());
    QTest::mouseClick(Probe(form).EMailLink(), Qt::LeftButton);
    QTest::mouseClick(Probe(form).WebLink(), Qt::LeftButton);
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
    // Setting the popup component here takes the place of opening the menu on that label, so the
    // copy item can tell which caption to take.
    Probe(form).LinkMenu()->SetPopupComponent(Probe(form).EMailLink());
    Probe(form).CopyItem()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Probe(form).EMailLink()->GetCaption());
    Probe(form).LinkMenu()->SetPopupComponent(Probe(form).WebLink());
    Probe(form).CopyItem()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Probe(form).WebLink()->GetCaption());

    QGuiApplication::clipboard()->setText("before");
    // The menu itself is no link label, so copying must leave the clipboard alone; that is why it
    // was reset to "before" just above.
    Probe(form).LinkMenu()->SetPopupComponent(Probe(form).LinkMenu());
    Probe(form).CopyItem()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing for any other component";
}

TEST_F(FormSupportTest, EveryShownTextHasAWordInEveryLanguage)
{
    // The non-empty check keeps the dictionary comparison from passing on nothing collected.
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormSupport>(); });
    EXPECT_FALSE(texts.isEmpty());
    // An empty list means no collected text is missing from the dictionary file.
    EXPECT_EQ(MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3),
              QStringList());
}
