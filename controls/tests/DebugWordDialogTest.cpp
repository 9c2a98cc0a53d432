/*
 * Tests the dialog that asks for a word per language. It checks the dialog's size for few and many
 * languages, the row, label, edit and button layout, when OK is enabled, and how the
 * multi-language engine shows the dialog and takes the word typed into it. The engine test writes
 * a one-entry dictionary file, registers the Caption property of a small QObject type and installs
 * the dialog. It then queues an answer on a timer before building the engine. The dialog appears
 * during the engine's calls, so the test only regains control after the answer has been given.
 */
#include "TfrmDebugWordML.h"

#include "DictionaryBuilder.h"
#include "DictionaryFile.h"
#include "ItemSession.h"
#include "LangSession.h"
#include "RegStringList.h"
#include "TMenu.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds `count` languages whose three strings differ only by index. For example, count 2 gives
// L0:, Language 0, -L0 and L1:, Language 1, -L1; the second string is what each row label is
// expected to show.
std::vector<TLanguage> languages(int count)
{
    std::vector<TLanguage> made;
    for (int i = 0; i < count; ++i)
        made.emplace_back(QStringLiteral("L%1:").arg(i), QStringLiteral("Language %1").arg(i), QStringLiteral("-L%1").arg(i));
    return made;
}

// A QObject whose Caption is a meta-object property, so it can be handed to TRegStringList by its
// static meta-object with the property name Caption.
class TCaptionHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using QObject::QObject;
    QString Caption;
};

} // namespace

// The width is 610 for any count, and each language adds 40 pixels of height. With 3 languages
// that is 120 + OK height + 8. With 9 the expectation is OK height + 328, less than the 368 the
// per-row rule would give.
TEST(DebugWordDialog, SizesFollowTheLanguageCount)
{
    TfrmDebugWordML few(QStringLiteral("Debug:"), languages(3), {});
    EXPECT_EQ(few.ClientWidth(), 610);
    EXPECT_EQ(few.ClientHeight(), 40 * 3 + few.bbnOk->height() + 8);
    TfrmDebugWordML many(QStringLiteral("Debug:"), languages(9), {});
    EXPECT_EQ(many.ClientHeight(), many.bbnOk->height() + 328);
}

// Three languages with words for the first two and none for the third. Each row N is a panel pnlN
// at y = 40*N, 606 wide, inside the 610 client width, holding label lblN and edit edtN.
TEST(DebugWordDialog, RowsButtonsAndTheOkRule)
{
    TfrmDebugWordML dialog(QStringLiteral("Debug:Te3_Label(lblX).Caption"), languages(3),
                           {QStringLiteral("SRC.X"), QStringLiteral("X"), QString()});
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Debug:Te3_Label(lblX).Caption"));
    for (int i = 0; i < 3; ++i) {
        auto *panel = dialog.findChild<QWidget *>(QStringLiteral("pnl%1").arg(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), QRect(2, 40 * i, 606, 40));
        ASSERT_NE(dialog.findChild<QObject *>(QStringLiteral("lbl%1").arg(i)), nullptr);
        EXPECT_EQ(dialog.findChild<QObject *>(QStringLiteral("lbl%1").arg(i))->property("Caption").toString(),
                  QStringLiteral("Language %1").arg(i));
    }
    auto *first = dialog.findChild<QLineEdit *>(QStringLiteral("edt0"));
    auto *second = dialog.findChild<QLineEdit *>(QStringLiteral("edt1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("SRC.X"));
    EXPECT_EQ(second->text(), QStringLiteral("X"));

    // Buttons 4 pixels above the bottom, centred as a group; the scroll box above.
    const int top = dialog.ClientHeight() - 4 - dialog.bbnOk->height();
    EXPECT_EQ(dialog.bbnOk->y(), top);
    EXPECT_EQ(dialog.bbnCancel->x(), dialog.bbnOk->x() + dialog.bbnOk->width() + 4);
    // Centring as a group means OK's left margin equals the space right of bbnIgnoreAll, the last
    // button in the row.
    EXPECT_EQ(dialog.bbnOk->x(), dialog.ClientWidth() - (dialog.bbnIgnoreAll->x() + dialog.bbnIgnoreAll->width()));
    // The scroll box ends 4 pixels above the button row, so the two never overlap.
    EXPECT_EQ(dialog.scrDebug->height(), top - 4);

    // OK starts disabled even though two words are already filled in. It follows the text typed
    // into the edit in use: a non-empty change enables it and an empty one disables it again.
    EXPECT_FALSE(dialog.bbnOk->Enabled());
    first->setText(QStringLiteral("SRC.Y"));
    EXPECT_TRUE(dialog.bbnOk->Enabled());
    first->setText(QString());
    EXPECT_FALSE(dialog.bbnOk->Enabled());
    first->setText(QStringLiteral("SRC.Z"));
    // Words answers the text of every edit in row order; the third stays empty because nothing was
    // given or typed for it.
    EXPECT_EQ(dialog.Words(), (QStringList {QStringLiteral("SRC.Z"), QStringLiteral("X"), QString()}));
    // A change in an edit that is not the current one disables OK.
    second->setText(QStringLiteral("Other"));
    EXPECT_FALSE(dialog.bbnOk->Enabled());
}

TEST(DebugWordDialog, EngineAsksThroughTheDialog)
{
    // The file goes into a fresh directory and holds only the key SRC.Known. SRC.New, the caption
    // of the listed object, has no entry in it.
    const QString path = TestEnvironment::freshDir(QStringLiteral("dialog")) + QStringLiteral("/d.lgf");
    QString error;
    ASSERT_TRUE(TDictionaryFile::Write(*TDictionaryBuilder::FromText(QStringLiteral("SRC.Known\tKnown\tBekannt\tConnu\n")),
                                       path, false, error));
    TRegStringList::Instance().Register(&TCaptionHolder::staticMetaObject, {QStringLiteral("Caption")});
    TfrmDebugWordML::Install();
    TCaptionHolder owner;
    auto *listed = new TCaptionHolder(&owner);
    listed->setObjectName(QStringLiteral("lblNew"));
    listed->Caption = QStringLiteral("SRC.New");
    int asked = 0;
    // Polls every 10 ms until the dialog is the active modal widget, then answers once. It focuses
    // edt3 before typing, because OK reacts only to the edit in use, then clicks OK. asked counts
    // the answers so the test can check the dialog came up exactly once.
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<TfrmDebugWordML *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        ++asked;
        auto *german = dialog->findChild<QLineEdit *>(QStringLiteral("edt3"));
        german->setFocus();
        QApplication::processEvents();
        german->setText(QStringLiteral("Neu"));
        dialog->bbnOk->Click();
    };
    QTimer::singleShot(10, answer);
    TMultiLanguage engine(&owner);
    // Only lblNew is listed. Its caption SRC.New is expected to end as Neu, the word typed into
    // the dialog.
    engine.DebugDialog = true;
    engine.ListComponents = {QStringLiteral("lblNew")};
    engine.SetFileName(path);
    engine.SelectLanguage(QStringLiteral("German:"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(listed->Caption, QStringLiteral("Neu"));
    // Clears the installed dialog and closes the dictionary so that neither carries over into
    // later tests.
    TMultiLanguage::SetDebugDialog({});
    engine.CloseDictionary(path);
}

#include "DebugWordDialogTest.moc"
