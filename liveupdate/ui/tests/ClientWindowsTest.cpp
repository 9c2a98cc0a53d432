#include "AccessibleChecks.h"
#include "AvailableLanguageList.h"
#include "ClientGlobals.h"
#include "DayNumber.h"
#include "FormClientMainProbe.h"
#include "FormDownloadProbe.h"
#include "FormWaitProbe.h"
#include "LiveUpdate.h"
#include "LUConst.h"
#include "MLTranslate.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TAction.h"
#include "TClientGridModel.h"
#include "TDrawGrid.h"
#include "Te3_ComboBox.h"
#include "Te3_Gauge.h"
#include "Te3_GroupBox.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"
#include "TFormClientMain.h"
#include "TFormDownload.h"
#include "TFormWait.h"
#include "TInplaceEdit.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "TMessageForm.h"

#include "RealX.h"
#include "TestEnvironment.h"
#include "TestPeers.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

quint32 DosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return quint32(((year - 1980) << 9 | month << 5 | day) << 16) | quint32(hour << 11 | minute << 5 | second / 2);
}

// Every key and English text the translation walk asks for in `form`.
QList<QPair<QString, QString>> WalkKeys(QObject *form)
{
    QList<QPair<QString, QString>> keys;
    TMLForm::SetWindowTextLookup([&keys](const QString &key, const QString &text) {
        keys.append({key, text});
        return text;
    });
    TMLForm::TranslateComponent(form);
    TMLForm::SetWindowTextLookup({});
    return keys;
}

QStringList ComboItems(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

// The main window over fake items: the start-up finds no item list, so the
// window holds an engine without items; the test gives it an installation
// (installed), a patch (downloaded) and a maintenance update (new).
class ClientWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientTexts();
        TRegionalSettings::ResetToDefaults();
        form = std::make_unique<TFormClientMain>(QStringList{});
        TLiveUpdate &engine = *form->Engine;
        engine.VersionLevel = 1;
        engine.Loader.PKCSDir = folder + QStringLiteral("/pkcs/");
        engine.InstalledIniName = folder + QStringLiteral("/installed.ini");
        ASSERT_TRUE(QDir().mkpath(engine.Loader.PKCSDir));
        // The installation is recorded as installed, the patch's package lies
        // in the package folder.
        WriteFile(engine.InstalledIniName, "[Installed]\r\nINST1=1\r\n");
        WriteFile(engine.Loader.PKCSDir + "PATCH1.p7s");
        install = Add(TUpdateKind::Installation, "INST1", DosDateTime(2024, 3, 1, 8, 0, 0));
        for (const char *name : {"Brenviktool", "LUBrenviktool"})
            install->Files.push_back(std::make_unique<TFile>(name, "3.20.0001"));
        patch = Add(TUpdateKind::Patch, "PATCH1", DosDateTime(2024, 3, 2, 8, 0, 0));
        maint = static_cast<TMaint *>(Add(TUpdateKind::Maintenance, "MAINT1", 0));
        maint->CreationDate = QDate(2024, 2, 1);
        maint->CollectionDate = QDate(2024, 2, 15);
        maint->EffectiveDate = QDate(2024, 4, 1);
        maint->AddUrl(QStringLiteral("http://b.example/maint.p7s"));
        maint->AddUrl(QStringLiteral("http://user:secret@a.example/maint.p7s"));
        maint->Url = QStringLiteral("http://b.example/maint.p7s");
        engine.TimeStamp = double(DayNumber::fromDate(QDate(2024, 3, 6))) + 0.5;
    }

    static void WriteFile(const QString &path, const QByteArray &content = "x")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }

    TUpdateObject *Add(TUpdateKind kind, const QString &id, quint32 fileDate)
    {
        auto item = CreateUpdateObject(kind);
        item->Id = id;
        item->FileDate = int(fileDate);
        item->DescEn = id + " in English";
        form->Engine->Items.push_back(std::move(item));
        return form->Engine->Items.back().get();
    }

    // A press at the centre of an item grid cell.
    void PressCell(int col, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Probe(*form).Items()->viewport(), button, {},
                          Probe(*form).Items()->CellRect(col, row).center());
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("client-window"));
    RecordingNotifier notifier;
    std::unique_ptr<TFormClientMain> form;
    TUpdateObject *install = nullptr;
    TUpdateObject *patch = nullptr;
    TMaint *maint = nullptr;
};

} // namespace

// Every text of the three windows is in the shipped dictionary: English
// keeps the window's own text, German and French have their own.
TEST(ClientWindows, DictionaryTranslatesEveryWindowText)
{
    RecordingNotifier notifier;
    TFormClientMain main{QStringList{}};
    TFormDownload download;
    TFormWait wait;
    const quint8 saved = MLCurrentLanguage;
    for (const quint8 language : {LangEnglish, LangGerman, LangFrench}) {
        for (QObject *window : {static_cast<QObject *>(&main), static_cast<QObject *>(&download),
                                static_cast<QObject *>(&wait)}) {
            const QList<QPair<QString, QString>> english = WalkKeys(window);
            MLCurrentLanguage = language;
            MLStart();
            MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
            QList<QPair<QString, QString>> translated;
            TMLForm::SetWindowTextLookup([&translated](const QString &key, const QString &text) {
                const QString word = MLTranslateWord(key, text, MLMainLanguage, MLCurrentLanguage);
                translated.append({key, word});
                return text;
            });
            TMLForm::TranslateComponent(window);
            TMLForm::SetWindowTextLookup({});
            MLStop();
            MLCurrentLanguage = saved;
            ASSERT_EQ(translated.size(), english.size());
            for (qsizetype i = 0; i < english.size(); ++i) {
                if (english[i].second.isEmpty())
                    continue;
                const QString &word = translated[i].second;
                EXPECT_FALSE(word.contains(QLatin1Char('_'))) << english[i].first.toStdString() << " " << int(language);
                if (language == LangEnglish) {
                    EXPECT_EQ(word, english[i].second) << english[i].first.toStdString();
                }
            }
        }
    }
}

TEST_F(ClientWindow, AScreenReaderReadsTheControlsAndTheItemGrid)
{
    using namespace AccessibleChecks;
    using R = QAccessible::Role;
    form->ShowItems(csNew);
    Expect(form.get(), {
        {"FormClientMain", R::Window, "Live Update"},
        {"lblCaption", R::StaticText, "Click to select software package you want  to install."},
        {"cmbStatus", R::ComboBox, "View:", "lblStatus", Focusable},
        {"grdNewPackages", R::Table, "Click to select software package you want  to install.", "lblCaption",
         Focusable},
        {"grdPackage", R::Table, "Package Content", "", Focusable},
        {"grdInstalled", R::Table, "Installed Content", "", Focusable},
        {"pnlPackageHeader", R::Pane, "Package Content"},
        {"btnDown", R::PushButton, "Download", "", Focusable},
        {"btnInstall", R::PushButton, "Install", "", Focusable | Disabled},
        {"btnCancel", R::PushButton, "Close", "", Focusable},
    });
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Probe(*form).View())->text(QAccessible::Value), csNew);

    QAccessibleTableInterface *items = QAccessible::queryAccessibleInterface(Probe(*form).Items())->tableInterface();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->rowCount(), 1);
    EXPECT_EQ(items->columnDescription(TClientGridModel::colDescription), csGrColumnDescription);
    QAccessibleInterface *description = items->cellAt(0, TClientGridModel::colDescription);
    EXPECT_EQ(description->text(QAccessible::Name), QStringLiteral("MAINT1 in English"));
    EXPECT_EQ(description->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
              csGrColumnDescription);
    // The tick box in words: checkable under a filter, checked once ticked.
    QAccessibleInterface *tick = items->cellAt(0, TClientGridModel::colTick);
    EXPECT_TRUE(tick->state().checkable);
    EXPECT_FALSE(tick->state().checked);
    form->Model().Press(TClientGridModel::colTick, 1);
    EXPECT_TRUE(tick->state().checked);

    // The package grid has no title row: its cells are plain rows.
    QAccessibleTableInterface *package =
        QAccessible::queryAccessibleInterface(Probe(*form).Package())->tableInterface();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->rowCount(), Probe(*form).Package()->RowCount());
    EXPECT_EQ(package->cellAt(0, 0)->text(QAccessible::Name),
              TClientGridModel::PackageCellText(maint, 0, 0));
}

// Every control of the client's windows that Tab reaches is read with a name.
TEST_F(ClientWindow, EveryFocusableControlOfEveryWindowHasAName)
{
    form->ShowItems(csNew);
    TFormDownload download;
    TFormWait wait;
    for (QWidget *window : {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(&download),
                            static_cast<QWidget *>(&wait)}) {
        window->show();
        EXPECT_EQ(AccessibleChecks::NamelessFocusable(window), QStringList()) << window->objectName().toStdString();
    }
}

TEST_F(ClientWindow, FilterEntriesOfferInstalledOnlyAtLevelOne)
{
    form->Engine->VersionLevel = 1;
    form->FormShow();
    EXPECT_EQ(ComboItems(*Probe(*form).View()), QStringList({"All", "New", "Downloaded", "Installed"}));
    form->Engine->VersionLevel = 2;
    form->FormShow();
    EXPECT_EQ(ComboItems(*Probe(*form).View()), QStringList({"All", "New", "Downloaded"}));
    EXPECT_EQ(Probe(*form).View()->ItemIndex(), 0);
}

TEST_F(ClientWindow, ItemGridListsTheFilteredItemsAndTheFirstIsCurrent)
{
    form->ShowItems(csAll);
    EXPECT_EQ(Probe(*form).Items()->RowCount(), 4);
    EXPECT_TRUE(Probe(*form).Items()->isEnabled());
    EXPECT_EQ(form->CurrentItem(), form->Model().ItemAt(1));
    EXPECT_EQ(Probe(*form).Installed()->RowCount(), form->Model().InstalledRowCount());

    form->ShowItems(csNew);
    EXPECT_EQ(Probe(*form).Items()->RowCount(), 2);
    EXPECT_EQ(form->CurrentItem(), maint);
    EXPECT_EQ(Probe(*form).Package()->RowCount(), 3); // a maintenance item's three dates

    form->ShowItems(csInstalled);
    form->ShowItems(csNew);
    form->Engine->Items.clear();
    form->ShowItems(csAll);
    EXPECT_EQ(Probe(*form).Items()->RowCount(), 2);
    EXPECT_FALSE(Probe(*form).Items()->isEnabled());
    EXPECT_EQ(form->CurrentItem(), nullptr);
    EXPECT_EQ(Probe(*form).Package()->RowCount(), 1);
}

TEST_F(ClientWindow, PressesInTheTickColumnTickOnlyUnderAFilter)
{
    form->resize(551, 395);
    form->show();
    form->ShowItems(csAll);
    PressCell(0, 1);
    EXPECT_FALSE(form->Model().IsTicked(*form->Model().ItemAt(1)));

    form->ShowItems(csNew);
    PressCell(0, 1);
    EXPECT_TRUE(form->Model().IsTicked(*maint));
    PressCell(0, 0); // all ticked: the title unticks them all
    EXPECT_FALSE(form->Model().IsTicked(*maint));
    PressCell(0, 0);
    EXPECT_TRUE(form->Model().IsTicked(*maint));
    PressCell(3, 1); // outside the tick column nothing changes
    EXPECT_TRUE(form->Model().IsTicked(*maint));
}

TEST_F(ClientWindow, LeftPressMovesTheCurrentItemRightPressDoesNot)
{
    form->resize(551, 395);
    form->show();
    form->ShowItems(csAll);
    TUpdateObject *second = form->Model().ItemAt(2);
    PressCell(3, 2);
    EXPECT_EQ(form->CurrentItem(), second);
    EXPECT_EQ(Probe(*form).Package()->RowCount(), TClientGridModel::PackageRowCount(second));
    // A right press leaves the current item; the menu it opens is for that item.
    Probe(*form).Items()->OnMouseDown(Qt::RightButton, {}, false, 0, Probe(*form).Items()->CellRect(3, 3).center().y());
    EXPECT_EQ(form->CurrentItem(), second);
}

TEST_F(ClientWindow, UrlMenuIsSortedTickedAndChoosesTheMirror)
{
    form->ShowItems(csNew);
    form->BuildUrlMenu();
    const QList<TMenuItem *> items = Probe(*form).ItemMenu()->Items();
    ASSERT_EQ(items.size(), 2);
    // Sorted by the whole URL; shown without its user name and password.
    EXPECT_EQ(items[0]->Caption(), "http://b.example/maint.p7s");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(items[1]->Caption(), "http://a.example/maint.p7s");
    EXPECT_FALSE(items[1]->isChecked());

    items[1]->trigger();
    EXPECT_EQ(maint->Url, "http://user:secret@a.example/maint.p7s");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
}

// The mirror chosen in the URL menu is the one the next download asks for:
// two mirrors on one local server, the current one first.
TEST_F(ClientWindow, TheChosenMirrorIsWhatTheNextDownloadAsksFor)
{
    FakeHttpServer server{[](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 404, "Not Found", "<html>404</html>");
    }};
    TLiveUpdate &engine = *form->Engine;
    for (const char *name : {"inst", "maint", "update"})
        ASSERT_TRUE(QDir().mkpath(folder + u'/' + QString::fromLatin1(name)));
    engine.InstDir = folder + QStringLiteral("/inst/");
    engine.MaintDir = folder + QStringLiteral("/maint/");
    engine.UpdateDir = folder + QStringLiteral("/update/");
    maint->AddUrl(server.url(QStringLiteral("/first/maint.p7s")));
    maint->AddUrl(server.url(QStringLiteral("/second/maint.p7s")));
    maint->Url = server.url(QStringLiteral("/first/maint.p7s"));

    form->resize(551, 395);
    form->show();
    form->ShowItems(csNew);
    form->BuildUrlMenu();
    TMenuItem *second = nullptr;
    for (TMenuItem *item : Probe(*form).ItemMenu()->Items())
        if (item->Caption() == server.url(QStringLiteral("/second/maint.p7s")))
            second = item;
    ASSERT_NE(second, nullptr);
    second->trigger();
    PressCell(0, 1);
    ASSERT_TRUE(form->Model().IsTicked(*maint));

    QApplication::setActiveWindow(form.get());
    QTest::mouseClick(Probe(*form).DownloadButton(), Qt::LeftButton);
    ASSERT_EQ(server.requests.size(), 1) << notifier.texts().join(u'|').toStdString();
    EXPECT_EQ(server.requests[0].target, "/second/maint.p7s");
    ASSERT_FALSE(notifier.texts().isEmpty());
    EXPECT_TRUE(notifier.texts().last().startsWith("Downloading failed.\r\n" + server.url(QStringLiteral("/second/maint.p7s"))))
        << notifier.texts().last().toStdString();
}

// A view chosen by code is the one the View box names.
TEST_F(ClientWindow, TheViewBoxShowsTheViewInForce)
{
    form->FormShow();
    for (const QString &status : {csNew, csDownloaded, csInstalled, csAll, csDownloaded}) {
        form->ShowItems(status);
        EXPECT_EQ(Probe(*form).View()->Text(), status);
        EXPECT_EQ(form->Model().Status(), status);
    }
    // Showing the window again keeps the view.
    form->FormShow();
    EXPECT_EQ(Probe(*form).View()->Text(), csDownloaded);
}

// Once the last item has gone (installed), the grid's one empty row is not
// drawn as the selected row.
TEST_F(ClientWindow, NoEmptyRowIsShownSelected)
{
    form->resize(551, 395);
    form->show();
    form->ShowItems(csAll);
    const QPoint cell = Probe(*form).Items()->CellRect(3, 1).center();
    EXPECT_EQ(Probe(*form).Items()->viewport()->grab().toImage().pixelColor(cell), QColor(clHighlight()));
    form->Engine->Items.clear();
    form->ShowItems(csAll);
    const QImage empty = Probe(*form).Items()->viewport()->grab().toImage();
    for (int col = 0; col < Probe(*form).Items()->ColCount(); ++col)
        EXPECT_EQ(empty.pixelColor(Probe(*form).Items()->CellRect(col, 1).center()),
                  QColor(Probe(*form).Items()->Color()))
            << col;
}

// The Date column holds the widest date and time the cells show, under the
// window's font, in English and German alike.
TEST_F(ClientWindow, TheDateColumnFitsItsWidestDateAndTime)
{
    form->resize(551, 395);
    form->show();
    maint->FileDate = int(DosDateTime(2028, 12, 28, 20, 58, 58));
    TDrawGrid &grid = *Probe(*form).Items();
    const quint8 saved = MLCurrentLanguage;
    for (const quint8 language : {LangEnglish, LangGerman}) {
        MLCurrentLanguage = language;
        MLStart();
        MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
        RegisterClientTexts();
        form->FormResize();
        form->ShowItems(csAll);
        const QString text = form->Model().ItemCellText(TClientGridModel::colDate, 3);
        EXPECT_EQ(text, "28.12.2028 20:58:58");
        // Drawn 2 pixels in, and a blank clear of the line after it.
        const int space = TextMeasure::Width(grid.font(), QStringLiteral(" "));
        const int width = grid.ColWidths(TClientGridModel::colDate);
        EXPECT_LE(2 + TextMeasure::Width(grid.font(), text) + space, width) << int(language);
        EXPECT_LE(TextMeasure::Width(grid.font(), csGrColumnDate) + space, width) << int(language);
        MLStop();
        ResetClientTexts();
    }
    MLCurrentLanguage = saved;
}

TEST_F(ClientWindow, ActionsFollowTheListAndTheCurrentItem)
{
    form->ShowItems(csNew);
    EXPECT_TRUE(Probe(*form).DownloadAction()->Enabled());
    EXPECT_FALSE(Probe(*form).InstallAction()->Enabled()); // the current item is new
    form->ShowItems(csDownloaded);
    EXPECT_TRUE(Probe(*form).InstallAction()->Enabled());
    form->Engine->Items.clear();
    form->ShowItems(csAll);
    EXPECT_FALSE(Probe(*form).DownloadAction()->Enabled());
    EXPECT_FALSE(Probe(*form).InstallAction()->Enabled());
}

TEST(ClientWindows, TransferWindowShowsAVisibleTransferWithItsGauge)
{
    TTransferProgressWindow sink;
    sink.Open(QStringLiteral("Live Update"), QStringLiteral("Downloading a & b"), true);
    TFormDownload *window = sink.Form();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->Caption(), "Live Update");
    EXPECT_EQ(Probe(*window).Text()->Caption(), "Downloading a & b");
    EXPECT_EQ(window->width(), 530);
    EXPECT_FALSE(Probe(*window).CancelButton()->isVisibleTo(window));
    EXPECT_EQ(Probe(*window).Gauge()->width(), 503);
    sink.SetMaximum(1000);
    sink.SetProgress(500);
    EXPECT_EQ(Probe(*window).Gauge()->Max(), 1000);
    EXPECT_EQ(Probe(*window).Gauge()->Progress(), 500);
    sink.Close();
    EXPECT_EQ(sink.Form(), nullptr);

    sink.Open(QStringLiteral("Live Update"), QStringLiteral("Checking"), false);
    ASSERT_NE(sink.Form(), nullptr);
    EXPECT_FALSE(sink.Form()->isVisible());
    sink.SetProgress(1);
    sink.Close();
    sink.SetProgress(2); // after Close nothing is left to drive
}

// Narrowed to its transfer width, the window still stands centred over the
// main window.
TEST_F(ClientWindow, TheTransferWindowStandsCentredOverTheMainWindow)
{
    form->show();
    TTransferProgressWindow transfer(form.get());
    transfer.Open(QStringLiteral("Live Update"), QStringLiteral("Downloading JQFEES0006.p7s"), true);
    EXPECT_EQ(transfer.Form()->width(), 530);
    // Placed before the window manager frames it: off by no more than a
    // frame's border.
    const QPoint offset = transfer.Form()->geometry().center() - form->geometry().center();
    EXPECT_LE(std::abs(offset.x()), 4) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 4) << offset.y();
    transfer.Close();
}

TEST(ClientWindows, WaitNoticeShowsItsTextUntilClosed)
{
    TWaitNoticeWindow notice;
    notice.Open(QStringLiteral("Live Update"), QStringLiteral("Verifying is in progress."));
    ASSERT_NE(notice.Form(), nullptr);
    EXPECT_TRUE(notice.Form()->isVisible());
    EXPECT_EQ(notice.Form()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(Probe(*notice.Form()).Text()->GetCaption(), "Verifying is in progress.");
    EXPECT_GE(notice.Form()->ClientWidth(), 175) << "wider only for its caption";
    EXPECT_EQ(notice.Form()->ClientHeight(), 73);
    notice.Close();
    EXPECT_EQ(notice.Form(), nullptr);
}

// A long caption ("Avertissement" in French) widens the notice until the
// window manager's title bar shows it whole; a short one keeps the
// designed width.
TEST(ClientWindowsRealX, TheNoticeIsWideEnoughForItsWholeCaption)
{
    REQUIRE_REAL_X();
    for (const auto &[caption, widened] : {std::pair{QStringLiteral("Avertissement"), true},
                                           std::pair{QStringLiteral("Hinweis"), false}}) {
        SCOPED_TRACE(caption.toStdString());
        TWaitNoticeWindow notice;
        notice.Open(caption, QStringLiteral("La vérification est en cours."));
        ASSERT_TRUE(RealX::WaitFor([&] { return !RealX::ScreenImage(notice.Form()).isNull(); }));
        const int width = notice.Form()->frameGeometry().width();
        EXPECT_GE(width, TitleBarWidth(*notice.Form(), caption));
        EXPECT_EQ(notice.Form()->ClientWidth() > 175, widened) << notice.Form()->ClientWidth();
        notice.Close();
    }
}

// The notice is on the screen, text and all, when Open returns: the check
// that follows blocks the event loop, and a window painted later would stay
// an empty box until the check ends.
TEST(ClientWindowsRealX, TheNoticeIsPaintedBeforeTheCheckStarts)
{
    REQUIRE_REAL_X();
    TWaitNoticeWindow notice;
    notice.Open(QStringLiteral("Warning"), QStringLiteral("Verifying is in progress."));
    // From here on nothing is processed, as during a long check.
    const QImage shown = RealX::ScreenImage(Probe(*notice.Form()).Text());
    ASSERT_FALSE(shown.isNull()) << "the notice was not mapped yet";
    EXPECT_GT(RealX::DarkPixels(shown), 40) << "the notice shows no text";
    notice.Close();
}

TEST_F(ClientWindow, CloseButtonClosesTheWindow)
{
    form->show();
    form->ShowItems(csAll);
    QApplication::setActiveWindow(form.get());
    QTest::mouseClick(Probe(*form).CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

namespace {

// The window under a real X server, where the focus moves as a user moves it.
class ClientWindowRealX : public ClientWindow
{
protected:
    // Whether the dotted frame of the focus runs along the top edge of the
    // current `row` of `grid`: pixels of `color` there, where the selected
    // row's fill alone has none.
    static bool RowFramed(TDrawGrid &grid, int row, const QColor &color)
    {
        // What the X server shows, not a fresh rendering of the widget.
        const QImage image = RealX::ScreenImage(grid.viewport());
        const QRect first = grid.CellRect(0, row);
        const QRect last = grid.CellRect(grid.ColCount() - 1, row);
        int dots = 0;
        for (int x = first.left(); x <= last.right(); ++x)
            dots += image.pixelColor(x, first.top()) == color;
        return dots > (last.right() - first.left()) / 4;
    }
};

} // namespace

// The client's three windows as openbox meets them: the hints read from the
// mapped window, and the manager's close (WM_DELETE_WINDOW, as its close
// button and Alt+F4 send) with Escape: the main window closes, the transfer
// window and the waiting notice go only when their work ends.
TEST_F(ClientWindowRealX, EachWindowAsksTheManagerForWhatItAllows)
{
    REQUIRE_REAL_X();
    TTransferProgressWindow transfer;
    TWaitNoticeWindow notice;
    struct Row
    {
        const char *window;
        std::function<TForm *()> open;
        quint32 functions;   // resize 2, move 4, minimise 8, maximise 0x10, close 0x20
        quint32 decorations; // border 2, resize handles 4, title 8, menu 0x10, minimise 0x20, maximise 0x40
        const char *type;
        bool closes;
    };
    const Row rows[] = {
        {"main window", [&] { return form.get(); }, 0x3e, 0x7e, "_NET_WM_WINDOW_TYPE_NORMAL", true},
        {"transfer window",
         [&] {
             transfer.Open(QStringLiteral("Live Update"), QStringLiteral("Downloading JQFEES0006.p7s"), true);
             return transfer.Form();
         },
         0x04, 0x0a, "_NET_WM_WINDOW_TYPE_DIALOG", false},
        {"waiting notice",
         [&] {
             notice.Open(QStringLiteral("Warning"), QStringLiteral("Verifying is in progress."));
             return notice.Form();
         },
         0x04, 0x0a, "_NET_WM_WINDOW_TYPE_NORMAL", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window);
        TForm *window = row.open();
        ASSERT_TRUE(RealX::ShowActive(window));
        EXPECT_EQ(RealX::WindowProperty32(window, "_MOTIF_WM_HINTS"),
                  QVector<quint32>({0x3, row.functions, row.decorations, 0, 0}));
        const QVector<quint32> types = RealX::WindowProperty32(window, "_NET_WM_WINDOW_TYPE");
        EXPECT_EQ(types.isEmpty() ? QByteArray() : RealX::AtomName(types.first()), row.type);
        if (!row.closes)
            RealX::Keys(QStringLiteral("Escape"));
        RealX::SendDeleteWindow(window);
        EXPECT_EQ(RealX::WaitFor([window] { return !window->isVisible(); }, row.closes ? 3000 : 500), row.closes);
    }
    transfer.SetProgress(7);
    EXPECT_EQ(Probe(*transfer.Form()).Gauge()->Progress(), 7) << "the refused close left the gauge alone";
    transfer.Close();
    notice.Close();
}

// Only the grid that has the focus frames its current row, and the frame
// follows the row the keys move.
TEST_F(ClientWindowRealX, TheFocusedGridFramesItsCurrentRow)
{
    REQUIRE_REAL_X();
    form->resize(551, 395);
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    form->ShowItems(csAll);
    TDrawGrid &items = *Probe(*form).Items();
    const QColor onHighlight = clHighlightText();
    ASSERT_TRUE(RealX::WaitFor([&] { return items.hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_TRUE(RowFramed(items, 1, onHighlight));

    RealX::Keys(QStringLiteral("Down"));
    ASSERT_TRUE(RealX::WaitFor([&] { return items.Row() == 2; }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_TRUE(RowFramed(items, 2, onHighlight));

    RealX::Keys(QStringLiteral("Tab"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !items.hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_FALSE(RowFramed(items, 2, onHighlight));

    RealX::Keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(RealX::WaitFor([&] { return items.hasFocus(); }));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_TRUE(RowFramed(items, 2, onHighlight));
}

// The vertical scroll bar shows only with more items than the grid shows,
// and takes room from the description column only: at the window's default
// size every column stands whole in the grid, no horizontal scroll bar shows
// and the tick column is not scrolled away, in English and German, with 1 to
// 15 items (the grid's room runs out among them) and with 100.
TEST_F(ClientWindowRealX, EveryItemColumnStaysVisibleWhateverTheNumberOfItems)
{
    REQUIRE_REAL_X();
    const quint8 saved = MLCurrentLanguage;
    for (const quint8 language : {LangEnglish, LangGerman}) {
        for (const int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 100}) {
            SCOPED_TRACE(testing::Message() << "language " << int(language) << ", " << count << " items");
            // A window opened on the list, as the client opens on a check's result.
            form = std::make_unique<TFormClientMain>(QStringList{});
            MLCurrentLanguage = language;
            MLStart();
            MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
            RegisterClientTexts();
            while (int(form->Engine->Items.size()) < count)
                Add(TUpdateKind::Patch, QStringLiteral("PATCH%1").arg(form->Engine->Items.size()),
                    DosDateTime(2028, 12, 28, 20, 58, 58));
            form->ShowItems(csAll);
            ASSERT_TRUE(RealX::ShowActive(form.get()));
            TDrawGrid &grid = *Probe(*form).Items();
            EXPECT_EQ(grid.verticalScrollBar()->isVisible(), grid.RowCount() - 1 > grid.VisibleRowCount());
            EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
            EXPECT_EQ(grid.TopRow(), 1);
            EXPECT_EQ(grid.LeftCol(), 0);
            for (int col = 0; col < grid.ColCount(); ++col) {
                const QRect title = grid.CellRect(col, 0);
                EXPECT_FALSE(title.isEmpty()) << "column " << col;
                EXPECT_LE(title.right(), grid.viewport()->width()) << "column " << col;
            }
            EXPECT_GT(grid.ColWidths(TClientGridModel::colDescription), 50);
            // The columns fill the room: the last one ends at the grid's
            // edge, or at the scroll bar where that shows (but for the
            // pixel the widths leave free).
            const QRect last = grid.CellRect(grid.ColCount() - 1, 0);
            EXPECT_EQ(last.right() + 2, grid.viewport()->width()) << "the last column ends at " << last.right();
            MLStop();
            ResetClientTexts();
        }
    }
    MLCurrentLanguage = saved;
}
