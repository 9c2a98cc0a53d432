#include "AvailableLanguageList.h"
#include "FormClientMainProbe.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "MLTranslate.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "TClientGridModel.h"
#include "TDrawGrid.h"
#include "TInplaceEdit.h"
#include "TFormClientMain.h"
#include "TFormDownload.h"
#include "TFormWait.h"
#include "TMessageForm.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The client's windows on a real 1280 x 1024 screen with openbox, in English
// and German. ctest runs them at QT_SCALE_FACTOR 1 (the RealX entry), 1.5
// and 2 (liveupdate_ui_tests_ClientWindowsFitRealX_<factor>), where the
// windows have a screen of 853 x 683 and 640 x 512 pixels. With
// BRENVIK_SCREENSHOT_DIR set, each window is saved there as a picture.
class ClientWindowsFitRealX : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        m_language = MLCurrentLanguage;
        REQUIRE_REAL_X();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The windows speak the language loaded here: no settings file that
        // another test left names one for the main window's start-up.
        QFile::remove(GetClientIniFileName());
        MLStop();
        ResetClientTexts();
        MLCurrentLanguage = MLLanguageByCode(QString::fromLatin1(GetParam()));
        MLStart();
        MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
        RegisterClientTexts();
    }

    void TearDown() override
    {
        MLStop();
        ResetClientTexts();
        MLCurrentLanguage = m_language;
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }

    // `window` shown and framed: the frame lies on the screen, and every
    // control with a text lies inside the window and shows its text whole.
    void ExpectWhole(QWidget *window, const char *name) const
    {
        SCOPED_TRACE(name);
        const QRect screen = window->screen()->availableGeometry();
        ASSERT_TRUE(RealX::WaitFor([&] {
            const QRect frame = RealX::ManagedFrame(window);
            return !frame.isEmpty() && screen.contains(frame);
        })) << "frame " << RealX::ManagedFrame(window).width() << "x" << RealX::ManagedFrame(window).height()
            << " at " << RealX::ManagedFrame(window).x() << "," << RealX::ManagedFrame(window).y() << " on "
            << screen.width() << "x" << screen.height();
        // Painted, after whatever the manager did in framing it: every window
        // shows a line of text at least.
        QImage shown;
        ASSERT_TRUE(RealX::Sync());
        ASSERT_TRUE(RealX::WaitFor([&] {
            shown = RealX::ScreenImage(window);
            return RealX::DarkPixels(shown) > 40;
        })) << "the window shows nothing";
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const QString caption = control->property("Caption").toString().remove(u'&');
            if (!control->isVisibleTo(window) || caption.isEmpty())
                continue;
            const std::string label = control->objectName().toStdString() + " \"" + caption.toStdString() + "\"";
            const QRect place(control->mapTo(window, QPoint()), control->size());
            EXPECT_TRUE(window->rect().contains(place)) << label << " at " << place.x() << "," << place.y() << " "
                                                       << place.width() << "x" << place.height() << " in "
                                                       << window->width() << "x" << window->height();
            const QFontMetrics metrics = control->fontMetrics();
            if (control->property("WordWrap").toBool()) {
                const QRect text = metrics.boundingRect(QRect(0, 0, control->width(), 10000),
                                                        Qt::TextWordWrap | Qt::TextExpandTabs, caption);
                EXPECT_LE(text.height(), control->height()) << label << " is cut below";
            } else {
                EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << label << " is cut";
            }
        }
        const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
            EXPECT_TRUE(shown.save(
                QStringLiteral("%1/%2-%3-%4.png").arg(folder, QString::fromLatin1(name), GetParam(), scale)));
        }
    }

    // Shows a message box of the client as the engine does and checks it
    // once the window manager has it active.
    void ExpectMessageWhole(const char *name, const QString &text, const QStringList &buttons) const
    {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            TMessageForm *shown = nullptr;
            const bool active = RealX::WaitFor(
                [&shown] { return (shown = RealX::ActiveWindowOf<TMessageForm>()) != nullptr; }, 15000);
            EXPECT_TRUE(active) << name << ": the box never became active";
            if (!active)
                return;
            ExpectWhole(shown, name);
            checked = true;
            shown->close();
        });
        ShowMessageForm(csApplicationTitle, text, buttons);
        EXPECT_TRUE(checked) << name;
    }

private:
    quint8 m_language = 0;
};

} // namespace

// At its designed size, over an item of each kind; the item grid's titles
// are whole in their columns too.
TEST_P(ClientWindowsFitRealX, TheMainWindowIsWhole)
{
    const RecordingNotifier notifier;
    const auto form = std::make_unique<TFormClientMain>(QStringList{});
    form->Engine->VersionLevel = 1;
    for (const TUpdateKind kind : {TUpdateKind::Installation, TUpdateKind::Patch, TUpdateKind::Maintenance}) {
        auto item = CreateUpdateObject(kind);
        item->Id = QStringLiteral("ITEM%1").arg(form->Engine->Items.size());
        item->DescEn = item->DescDe = item->Id;
        form->Engine->Items.push_back(std::move(item));
    }
    form->ShowItems(csAll);
    form->resize(TForm::WithoutDesignedFrame(QSize(551, 395)));
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    ExpectWhole(form.get(), "main-window");
    TDrawGrid &grid = *TFormClientMainProbe(*form).Items();
    for (int col = 0; col < grid.ColCount(); ++col) {
        const QString title = form->Model().ItemCellText(col, 0);
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(title), grid.CellRect(col, 0).width())
            << "title " << title.toStdString() << " is cut";
    }
}

TEST_P(ClientWindowsFitRealX, TheTransferWindowIsWhole)
{
    const auto main = std::make_unique<TFormClientMain>(QStringList{});
    ASSERT_TRUE(RealX::ShowActive(main.get()));
    TTransferProgressWindow transfer(main.get());
    transfer.Open(csMsgCheckingForUpdates,
                  FormatText(csMsgCheckingForUpdatesURL, QStringLiteral("http://127.0.0.1:65535/live_update_def.xml")),
                  true);
    ExpectWhole(transfer.Form(), "transfer-window");
    transfer.Close();
}

TEST_P(ClientWindowsFitRealX, TheWaitingNoticeIsWhole)
{
    TWaitNoticeWindow notice;
    notice.Open(csMsgCaptionWarning, csMsgVerifingIsInProgress);
    ExpectWhole(notice.Form(), "waiting-notice");
    notice.Close();
}

TEST_P(ClientWindowsFitRealX, TheMessageBoxesAreWhole)
{
    ExpectMessageWhole("already-running", csMsgClientAlreadyRunning, {QStringLiteral("OK")});
    ExpectMessageWhole("no-new-updates", csNoNewUpdates, {QStringLiteral("OK")});
    ExpectMessageWhole("new-updates", csMsgNewUpdatesFound, {csYes, csNo});
    ExpectMessageWhole("not-contacted", csMsgServerCouldNotBeContacted, {QStringLiteral("OK")});
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientWindowsFitRealX, ::testing::Values("en", "de"));
