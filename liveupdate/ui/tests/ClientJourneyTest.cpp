#include "ClientGlobals.h"
#include "FormClientMainProbe.h"
#include "FormDownloadProbe.h"
#include "IniFile.h"
#include "LiveUpdate.h"
#include "LUConst.h"
#include "Pkcs7Fixtures.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TAction.h"
#include "TClientGridModel.h"
#include "TDrawGrid.h"
#include "Te3_ComboBox.h"
#include "Te3_Gauge.h"
#include "Te3_SpeedButton.h"
#include "TestPeers.h"
#include "TFormClientMain.h"
#include "TFormDownload.h"
#include "TInplaceEdit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kId = QStringLiteral("JQFEES0006");

// A user's whole way through the client against a real local server: the
// payment tool's quiet check by the built program, then the main window in
// this process over the item list that check left, with its controls clicked.
// The template package is a zip made by Python, signed by a signer of the
// test CA with the openssl command and served by python3 -m http.server.
class ClientJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientTexts();
        TRegionalSettings::ResetToDefaults();
        for (const QString sub : {"origin", "prog", "pkcs", "inst", "maint", "update"})
            ASSERT_TRUE(QDir().mkpath(folder + u'/' + sub));
        MakePackage();
        server = StartHttpServer(folder + QStringLiteral("/origin"));
        ASSERT_TRUE(server->Started());
        WriteDefinition();
        WriteSettings();
    }

    QString Url(const QString &file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server->port()).arg(file);
    }

    void MakePackage()
    {
        const QString origin = folder + QStringLiteral("/origin");
        QProcess python;
        python.start(Python(), {QStringLiteral("-c"),
                                QStringLiteral("import sys, zipfile\n"
                                               "with zipfile.ZipFile(sys.argv[1], 'w') as package:\n"
                                               "    package.comment = b'batch_payment_package'\n"
                                               "    package.writestr('fees.xml', '<fees year=\"2024\"/>')\n"),
                                origin + QStringLiteral("/package.zip")});
        ASSERT_TRUE(python.waitForFinished(20000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        zip = readFile(origin + QStringLiteral("/package.zip"));
        const Pkcs7Fixtures &keys = Pkcs7Fixtures::get();
        openssl(origin, {"smime", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", "package.zip", "-signer",
                         keys.path("email.pem"), "-inkey", keys.path("email.key"), "-out", kId + ".p7s"});
        package = readFile(origin + u'/' + kId + QStringLiteral(".p7s"));
        ASSERT_FALSE(package.isEmpty());
    }

    // The item's package is fetched from `url` (default: the package on the
    // server).
    void WriteDefinition(QString url = QString())
    {
        if (url.isEmpty())
            url = Url(kId + QStringLiteral(".p7s"));
        writeFile(folder + QStringLiteral("/origin/def.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?>\n"
                                 "<software-update-item version=\"2\"><installations/><patches/>"
                                 "<maintenance-data-updates>"
                                 "<maintenance-data-update id=\"%1\" url=\"%2\" fileSize=\"%3\" fileDate=\"1479295488\""
                                 " crDate=\"45292\" colDate=\"45293\" effDate=\"45300\""
                                 " descEn=\"Fee amounts of 2024\" descDe=\"Gebührenbeträge 2024\""
                                 " descFr=\"Montants des taxes 2024\"/>"
                                 "</maintenance-data-updates></software-update-item>\n")
                      .arg(kId, url.toHtmlEscaped())
                      .arg(package.size())
                      .toUtf8());
    }

    void WriteSettings(const QString &trustStore = Pkcs7Fixtures::get().path("ca.pem"))
    {
        const QString settings = GetClientIniFileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
        writeFile(settings, QStringLiteral("[Live Update]\r\nInstalledIniName=%1/installed.ini\r\nPKCSDir=%1/pkcs\r\n"
                                           "PKCSTrustStore=%2\r\nInstDir=%1/inst\r\nMaintDir=%1/maint\r\n"
                                           "UpdateDir=%1/update\r\n[Live Update URLs]\r\nURL1=%3\r\n"
                                           "[Common]\r\nDefault language=en\r\nLUService=0\r\n"
                                           "[General]\r\nTime stamp=0\r\n")
                                .arg(folder, trustStore, Url(QStringLiteral("def.xml")))
                                .toUtf8());
    }

    // The payment tool's check: the built program, copied so that the files
    // it leaves beside itself land in this test's folder.
    void RunQuietCheck()
    {
        const QString prog = folder + QStringLiteral("/prog/");
        for (const char *name : {"LUBrenviktool", "LUBrenviktool.ini", "LUBrenviktool.lgf"}) {
            const QString file = QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/") + file, prog + file)) << name;
        }
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRENVIK_MESSAGE_TRANSCRIPT"), QStringLiteral("1"));
        client.setProcessEnvironment(environment);
        client.start(prog + QStringLiteral("LUBrenviktool"), {QStringLiteral("Check"), QStringLiteral("Quiet")});
        ASSERT_TRUE(client.waitForFinished(30000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    }

    // The window as the program opens it, reading the item list the check left.
    void OpenWindow()
    {
        // One client at a time: the last window ends its run first.
        form.reset();
        form = std::make_unique<TFormClientMain>(QStringList{});
        const QString prog = folder + QStringLiteral("/prog/");
        ServerXmlFile = prog + QStringLiteral("server.xml");
        DownloadRecordFile = prog + QStringLiteral("live_update_def_3_20.xml");
        form->Engine->Running = true;
        form->Engine->StartInteractive();
        ASSERT_TRUE(form->Engine->Running) << notifier.texts().join(u'|').toStdString();
        form->resize(551, 395);
        form->show();
        QApplication::setActiveWindow(form.get());
        form->ShowItems(csAll);
    }

    QStringList Row(int row) const
    {
        QStringList cells;
        for (int column = 2; column < 6; ++column)
            cells.append(form->Model().ItemCellText(column, row));
        return cells;
    }

    // A button takes a press in the active window only; the transfer window
    // and the notice were active last.
    void Click(QWidget *control)
    {
        QApplication::setActiveWindow(form.get());
        QTest::mouseClick(control, Qt::LeftButton);
    }

    // Chooses `status` in the View box with the arrow keys, as a user does.
    void View(const QString &status)
    {
        QApplication::setActiveWindow(form.get());
        Probe(*form).View()->setFocus();
        for (int i = 0; i < 4 && Probe(*form).View()->ItemIndex() > 0; ++i)
            QTest::keyClick(Probe(*form).View(), Qt::Key_Up);
        for (int i = 0; i < 4 && Probe(*form).View()->Text() != status; ++i)
            QTest::keyClick(Probe(*form).View(), Qt::Key_Down);
        ASSERT_EQ(Probe(*form).View()->Text(), status);
    }

    void TickFirstRow()
    {
        QTest::mouseClick(Probe(*form).Items()->viewport(), Qt::LeftButton, {},
                          Probe(*form).Items()->CellRect(0, 1).center());
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("client-journey"));
    std::unique_ptr<PeerProcess> server;
    QByteArray zip;
    QByteArray package;
    RecordingNotifier notifier;
    std::unique_ptr<TFormClientMain> form;
};

// Serves `body` as one answer in four slices, `intervalMs` apart; `beforeSlice`
// runs before each slice is written (0 to 3), so a test can look at the
// transfer window while the package arrives.
std::unique_ptr<FakeHttpServer> ServeInSlices(const QByteArray &body, int intervalMs,
                                              const std::function<void(int slice)> &beforeSlice)
{
    return std::make_unique<FakeHttpServer>([=](const FakeHttpServer::Request &, QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n");
        const QPointer<QTcpSocket> peer(socket);
        const qsizetype step = body.size() / 4 + 1;
        for (int slice = 0; slice < 4; ++slice)
            QTimer::singleShot(intervalMs * (slice + 1), socket, [=] {
                beforeSlice(slice);
                if (!peer)
                    return;
                peer->write(body.mid(slice * step, step));
                if (slice == 3) {
                    peer->flush();
                    peer->disconnectFromHost();
                }
            });
    });
}

} // namespace

TEST_F(ClientJourney, CheckShowDownloadAndInstallTheTemplatePackage)
{
    RunQuietCheck();
    const QString prog = folder + QStringLiteral("/prog/");
    EXPECT_TRUE(readFile(prog + QStringLiteral("server.txt")).startsWith("OK"));
    ASSERT_TRUE(QFileInfo::exists(prog + QStringLiteral("server.xml")));

    OpenWindow();
    ASSERT_EQ(Probe(*form).Items()->RowCount(), 2);
    const QStringList row = Row(1);
    EXPECT_EQ(row.mid(0, 3), QStringList({"Maintenance", "Fee amounts of 2024", "New"})) << row.join(u'|').toStdString();
    EXPECT_EQ(row[3], "12.01.2024 08:16:00"); // the package's DOS file date

    View(csNew);
    TickFirstRow();
    ASSERT_TRUE(form->Model().IsTicked(*form->Model().ItemAt(1)));
    Click(Probe(*form).DownloadButton());
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading is successfully completed."});
    EXPECT_EQ(readFile(folder + QStringLiteral("/update/") + kId + QStringLiteral(".zip")), zip);
    View(csDownloaded);
    ASSERT_EQ(Probe(*form).Items()->RowCount(), 2);
    EXPECT_EQ(Row(1)[2], "Downloaded");

    notifier.shown.clear();
    Click(Probe(*form).InstallButton());
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'|').toStdString();
    EXPECT_EQ(TIniFile(folder + QStringLiteral("/installed.ini")).ReadString("Installed", kId, ""), "1");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/pkcs/") + kId + QStringLiteral(".p7s")));

    // At level 2 an installed item is offered no more, under any view.
    EXPECT_EQ(form->Engine->VersionLevel, 2);
    View(csAll);
    EXPECT_EQ(form->CurrentItem(), nullptr);
    EXPECT_FALSE(Probe(*form).Items()->isEnabled());

    Click(Probe(*form).CloseButton());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ClientJourney, ATamperedPackageIsRefusedAndLeavesNoFile)
{
    RunQuietCheck();
    // Altered on the server after signing: one letter of the zip's comment.
    const qsizetype at = package.indexOf("batch_payment_package");
    ASSERT_GE(at, 0);
    package[at] = 'B';
    writeFile(folder + QStringLiteral("/origin/") + kId + QStringLiteral(".p7s"), package);

    OpenWindow();
    View(csNew);
    TickFirstRow();
    Click(Probe(*form).DownloadButton());
    const QString pkcs = folder + QStringLiteral("/pkcs/") + kId + QStringLiteral(".p7s");
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading failed. Error signature in the PKCS7 file " + pkcs + "."});
    EXPECT_FALSE(QFileInfo::exists(pkcs));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/update")).isEmpty());
    EXPECT_TRUE(QDir(folder + QStringLiteral("/maint")).isEmpty());
}

// A mirror whose address carries a query string: the package is still
// named by the item's id and the path's file extension, so that it counts
// as downloaded and installs.
TEST_F(ClientJourney, AMirrorWithAQueryStringDownloadsAndInstalls)
{
    WriteDefinition(Url(QStringLiteral("%1.p7s?a=1&b=2#top").arg(kId)));
    RunQuietCheck();
    OpenWindow();
    View(csNew);
    TickFirstRow();
    Click(Probe(*form).DownloadButton());
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading is successfully completed."});
    EXPECT_EQ(QDir(folder + QStringLiteral("/pkcs")).entryList(QDir::Files),
              (QStringList{kId + QStringLiteral(".p7s"), kId + QStringLiteral(".txt")}));
    EXPECT_EQ(readFile(folder + QStringLiteral("/pkcs/") + kId + QStringLiteral(".txt")), kId.toLatin1() + ".p7s\r\n");

    View(csDownloaded);
    ASSERT_EQ(Probe(*form).Items()->RowCount(), 2);
    EXPECT_EQ(Row(1)[2], "Downloaded");
    EXPECT_TRUE(Probe(*form).InstallAction()->Enabled());
    notifier.shown.clear();
    Click(Probe(*form).InstallButton());
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'|').toStdString();
    EXPECT_EQ(TIniFile(folder + QStringLiteral("/installed.ini")).ReadString("Installed", kId, ""), "1");
    EXPECT_EQ(readFile(folder + QStringLiteral("/update/") + kId + QStringLiteral(".zip")), zip);
}

// With no usable trust store no package can verify, and the message says
// why instead of blaming the package.
TEST_F(ClientJourney, WithoutATrustStoreTheMessageNamesTheSettingAndTheFile)
{
    RunQuietCheck();
    const QString keyOnly = Pkcs7Fixtures::get().path("ca.key");
    for (const QString &store : {QString(), folder + QStringLiteral("/no-such-ca.pem"), keyOnly}) {
        WriteSettings(store);
        notifier.shown.clear();
        OpenWindow();
        View(csNew);
        TickFirstRow();
        Click(Probe(*form).DownloadButton());
        EXPECT_EQ(notifier.texts(),
                  QStringList{"Downloading failed.\r\nNo package can be verified: the trust store \"" + store
                              + "\" ([Live Update] PKCSTrustStore) is not set, missing or holds no certificate."})
            << store.toStdString();
        EXPECT_TRUE(QDir(folder + QStringLiteral("/pkcs")).isEmpty()) << store.toStdString();
        EXPECT_TRUE(QDir(folder + QStringLiteral("/update")).isEmpty()) << store.toStdString();
    }
    // A trust store that holds the CA lets the same package verify.
    WriteSettings();
    notifier.shown.clear();
    OpenWindow();
    View(csNew);
    TickFirstRow();
    Click(Probe(*form).DownloadButton());
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading is successfully completed."});
}

// The transfer window shows the download as it arrives: the package is
// served in four slices, and between them the gauge stands ever higher.
TEST_F(ClientJourney, TheGaugeRisesWhileThePackageArrivesInSlices)
{
    RunQuietCheck();
    QList<int> seen;
    int maximum = 0;
    const auto sample = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *transfer = qobject_cast<TFormDownload *>(window); transfer && transfer->isVisible()) {
                seen.append(Probe(*transfer).Gauge()->Progress());
                maximum = Probe(*transfer).Gauge()->Max();
            }
    };
    const auto slices = ServeInSlices(package, 100, [&](int) { sample(); });

    OpenWindow();
    View(csNew);
    form->Model().ItemAt(1)->Url = slices->url(QStringLiteral("/") + kId + ".p7s");
    TickFirstRow();
    Click(Probe(*form).DownloadButton());
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading is successfully completed."});
    ASSERT_EQ(seen.size(), 4) << "the transfer window was not shown";
    EXPECT_EQ(maximum, package.size());
    EXPECT_EQ(seen[0], 0);
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << i;
}

namespace {

class ClientJourneyRealX : public ClientJourney
{
protected:
    void SetUp() override
    {
        REQUIRE_REAL_X();
        ClientJourney::SetUp();
    }
};

TFormDownload *ShownTransferWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *transfer = qobject_cast<TFormDownload *>(window); transfer && transfer->isVisible())
            return transfer;
    return nullptr;
}

} // namespace

// Under openbox, the manager's close (WM_DELETE_WINDOW, as its close button
// or Alt+F4 send) and Escape reach the transfer window while the package
// arrives in slices: the window and its gauge stay until the download ends.
TEST_F(ClientJourneyRealX, TheTransferWindowStaysWhileThePackageArrives)
{
    RunQuietCheck();
    QList<bool> shownAfterClose;
    QList<int> gauge;
    const auto slices = ServeInSlices(package, 500, [&](int slice) {
        TFormDownload *transfer = ShownTransferWindow();
        if (slice == 0 && transfer) {
            RealX::SendDeleteWindow(transfer);
            RealX::Keys(QStringLiteral("Escape"));
        } else if (slice > 0) {
            shownAfterClose.append(transfer != nullptr);
            gauge.append(transfer ? Probe(*transfer).Gauge()->Progress() : -1);
        }
    });

    OpenWindow();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    View(csNew);
    form->Model().ItemAt(1)->Url = slices->url(QStringLiteral("/") + kId + ".p7s");
    TickFirstRow();
    RealX::Click(Probe(*form).DownloadButton());
    EXPECT_TRUE(RealX::WaitFor([&] { return !notifier.shown.isEmpty(); }, 20000));
    EXPECT_EQ(notifier.texts(), QStringList{"Downloading is successfully completed."});
    EXPECT_EQ(shownAfterClose, QList<bool>({true, true, true}));
    ASSERT_EQ(gauge.size(), 3);
    EXPECT_GT(gauge[2], gauge[0]);
    EXPECT_EQ(ShownTransferWindow(), nullptr) << "the window goes when its transfer ends";
}
