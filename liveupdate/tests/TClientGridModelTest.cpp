#include "AvailableLanguageList.h"
#include "DayNumber.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "MLTranslate.h"
#include "RegionalSettings.h"
#include "TClientGridModel.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

quint32 DosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return quint32(((year - 1980) << 9 | month << 5 | day) << 16) | quint32(hour << 11 | minute << 5 | second / 2);
}

void WriteFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The engine with three offered items, one of each class: the installation
// is recorded as installed, the patch's package is downloaded, the
// maintenance update is new.
class ClientGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetClientTexts();
        TRegionalSettings::ResetToDefaults();
        engine.VersionLevel = 1;
        engine.Loader.PKCSDir = folder + QStringLiteral("/pkcs/");
        QDir().mkpath(engine.Loader.PKCSDir);
        engine.InstalledIniName = folder + QStringLiteral("/installed.ini");
        WriteFile(engine.InstalledIniName, "[Installed]\r\nINST1=1\r\n");

        install = Add(TUpdateKind::Installation, "INST1", DosDateTime(2024, 3, 1, 8, 0, 0));
        install->Files.push_back(std::make_unique<TFile>("Brenviktool", "3.20.0001"));
        install->Files.push_back(std::make_unique<TFile>("LUBrenviktool", "3.20.0002"));
        patch = Add(TUpdateKind::Patch, "PATCH1", DosDateTime(2024, 3, 2, 8, 0, 0));
        patch->Files.push_back(std::make_unique<TFile>("Brenviktool", "3.20.0003"));
        WriteFile(engine.Loader.PKCSDir + "PATCH1.p7s");
        QFile package(engine.Loader.PKCSDir + "PATCH1.p7s");
        ASSERT_TRUE(package.open(QIODevice::ReadWrite));
        ASSERT_TRUE(package.setFileTime(QDateTime(QDate(2024, 3, 4), QTime(9, 15, 30)),
                                        QFileDevice::FileModificationTime));
        maint = static_cast<TMaint *>(Add(TUpdateKind::Maintenance, "MAINT1", DosDateTime(2024, 3, 5, 14, 30, 20)));
        maint->CreationDate = QDate(2024, 2, 1);
        maint->CollectionDate = QDate(2024, 2, 15);
        maint->EffectiveDate = QDate(2024, 4, 1);
        maint->Files.push_back(std::make_unique<TFile>("", "MAINT1"));
        engine.TimeStamp = double(DayNumber::fromDate(QDate(2024, 3, 6))) + 0.5;
    }
    void TearDown() override { MLCurrentLanguage = savedLanguage; }

    TUpdateObject *Add(TUpdateKind kind, const QString &id, quint32 fileDate)
    {
        auto item = CreateUpdateObject(kind);
        item->Id = id;
        item->FileDate = int(fileDate);
        item->DescEn = id + " in English";
        item->DescDe = id + " auf Deutsch";
        item->DescFr = id + " en français";
        engine.Items.push_back(std::move(item));
        return engine.Items.back().get();
    }

    QStringList Row(int row) const
    {
        QStringList cells;
        for (int column = 0; column < 6; ++column)
            cells << model.ItemCellText(column, row);
        return cells;
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("clientgrid"));
    TLiveUpdate engine;
    TClientGridModel model{engine};
    TUpdateObject *install = nullptr;
    TUpdateObject *patch = nullptr;
    TMaint *maint = nullptr;
    quint8 savedLanguage = MLCurrentLanguage;
};

} // namespace

TEST(ClientGridEntries, InstalledIsOfferedBelowLevelTwoOnly)
{
    ResetClientTexts();
    EXPECT_EQ(TClientGridModel::StatusEntries(1), QStringList({"All", "New", "Downloaded", "Installed"}));
    EXPECT_EQ(TClientGridModel::StatusEntries(2), QStringList({"All", "New", "Downloaded"}));
}

TEST_F(ClientGrid, CellTextsByClassAndStatus)
{
    MLCurrentLanguage = LangEnglish;
    model.ShowItems(csAll);
    EXPECT_EQ(model.ItemRowCount(), 4);
    EXPECT_EQ(Row(0), QStringList({"Update", "Critical", "Type", "Description", "Status", "Date"}));
    EXPECT_EQ(Row(1), QStringList({"", "", "Installation", "INST1 in English", "Installed", "06.03.2024 12:00:00"}));
    EXPECT_EQ(Row(2), QStringList({"", "", "Patch", "PATCH1 in English", "Downloaded", "04.03.2024 09:15:30"}));
    EXPECT_EQ(Row(3), QStringList({"", "", "Maintenance", "MAINT1 in English", "New", "05.03.2024 14:30:20"}));
    EXPECT_EQ(Row(4), QStringList({"", "", "", "", "", ""}));
}

TEST_F(ClientGrid, DatesFollowTheRegionalFormats)
{
    TRegionalSettings settings;
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    settings.LongTimeFormat = QStringLiteral("h.nn");
    TRegionalSettings::SetCurrent(settings);
    model.ShowItems(csAll);
    EXPECT_EQ(model.ItemCellText(TClientGridModel::colDate, 3), "2024-03-05 14.30");
    TRegionalSettings::ResetToDefaults();
}

struct DateCase {
    const char *what;
    std::function<void(TLiveUpdate &, TUpdateObject &)> arrange;
    int row;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.what;
}

class ClientGridEmptyDate : public ClientGrid, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(ClientGridEmptyDate, LeavesTheCellEmpty)
{
    GetParam().arrange(engine, *engine.Items[size_t(GetParam().row - 1)]);
    model.ShowItems(csAll);
    EXPECT_EQ(model.ItemCellText(TClientGridModel::colDate, GetParam().row), "") << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientGridEmptyDate,
    ::testing::Values(
        DateCase{"a new item with file date 0", [](TLiveUpdate &, TUpdateObject &item) { item.FileDate = 0; }, 3},
        DateCase{"a new item whose file date has month 13",
                 [](TLiveUpdate &, TUpdateObject &item) { item.FileDate = int(DosDateTime(2024, 13, 1, 0, 0, 0)); },
                 3},
        DateCase{"an installed item with time stamp 0", [](TLiveUpdate &e, TUpdateObject &) { e.TimeStamp = 0; },
                 1},
        DateCase{"an installed maintenance update",
                 [](TLiveUpdate &e, TUpdateObject &) {
                     QFile::remove(e.InstalledIniName);
                     WriteFile(e.InstalledIniName, "[Installed]\r\nMAINT1=1\r\n");
                 },
                 3}));

TEST_F(ClientGrid, ADownloadedPackageThatHasGoneHasNoDate)
{
    model.ShowItems(csAll);
    QFile::remove(patch->Path);
    EXPECT_EQ(model.ItemCellText(TClientGridModel::colDate, 2), "");
}

TEST(ClientGridDescription, ByTheInterfaceLanguage)
{
    TPatch item;
    item.DescEn = "English";
    item.DescDe = "Deutsch";
    item.DescFr = "Français";
    const std::pair<quint8, const char *> cases[] = {
        {LangEnglish, "English"}, {LangGerman, "Deutsch"}, {LangFrench, "Français"}, {LangUnilang, "English"}};
    for (const auto &[language, text] : cases)
        EXPECT_EQ(TClientGridModel::DescriptionText(item, language), QString::fromUtf8(text)) << int(language);
}

TEST_F(ClientGrid, TheDescriptionCellUsesTheCurrentLanguage)
{
    MLCurrentLanguage = LangFrench;
    model.ShowItems(csAll);
    EXPECT_EQ(model.ItemCellText(TClientGridModel::colDescription, 3), "MAINT1 en français");
}

TEST_F(ClientGrid, FilterListsTheItemsOfOneStatus)
{
    model.ShowItems(csNew);
    EXPECT_EQ(model.ItemAt(1), maint);
    EXPECT_EQ(model.ItemAt(2), nullptr);
    EXPECT_EQ(model.ItemRowCount(), 2);
    model.ShowItems(csInstalled);
    EXPECT_EQ(model.ItemAt(1), install);
    model.ShowItems(csDownloaded);
    EXPECT_EQ(model.ItemAt(1), patch);
}

TEST_F(ClientGrid, UnderAllNothingIsTicked)
{
    model.ShowItems(csAll);
    EXPECT_FALSE(model.ShowsTicks());
    EXPECT_FALSE(model.Press(TClientGridModel::colTick, 1));
    EXPECT_FALSE(model.Press(TClientGridModel::colTick, 0));
    EXPECT_TRUE(engine.SelectedItems.isEmpty());
}

TEST_F(ClientGrid, TickRules)
{
    QFile::remove(engine.InstalledIniName);
    QFile::remove(engine.Loader.PKCSDir + "PATCH1.p7s");
    model.ShowItems(csNew);
    ASSERT_EQ(model.ItemRowCount(), 4);
    ASSERT_TRUE(model.ShowsTicks());

    EXPECT_TRUE(model.Press(TClientGridModel::colTick, 2));
    EXPECT_EQ(engine.SelectedItems, TUpdateItemView({patch}));
    EXPECT_TRUE(model.IsTicked(*patch));
    EXPECT_TRUE(model.Press(TClientGridModel::colTick, 0)) << "not all ticked: the title ticks all";
    EXPECT_EQ(engine.SelectedItems.size(), 3);
    EXPECT_TRUE(model.Press(TClientGridModel::colTick, 0)) << "all ticked: the title unticks all";
    EXPECT_TRUE(engine.SelectedItems.isEmpty());
    EXPECT_TRUE(model.Press(TClientGridModel::colTick, 3));
    EXPECT_TRUE(model.Press(TClientGridModel::colTick, 3));
    EXPECT_FALSE(model.IsTicked(*maint)) << "a second press unticks";

    EXPECT_FALSE(model.Press(TClientGridModel::colType, 1)) << "other columns tick nothing";
    EXPECT_FALSE(model.Press(TClientGridModel::colTick, -1)) << "no cell, no tick";
    EXPECT_FALSE(model.Press(TClientGridModel::colTick, 9));
    EXPECT_TRUE(engine.SelectedItems.isEmpty());

    model.Press(TClientGridModel::colTick, 1);
    model.ShowItems(csNew);
    EXPECT_TRUE(engine.SelectedItems.isEmpty()) << "every ShowItems unticks";
}

TEST_F(ClientGrid, TheTitleTicksNothingWithoutItems)
{
    model.ShowItems(csNew);
    maint->FileDate = 0;
    WriteFile(engine.Loader.PKCSDir + "MAINT1.p7s");
    WriteFile(engine.Loader.PKCSDir + "MAINT1.txt");
    model.ShowItems(csNew);
    EXPECT_EQ(model.ItemAt(1), nullptr);
    EXPECT_EQ(model.ItemRowCount(), 2);
    EXPECT_FALSE(model.Press(TClientGridModel::colTick, 0));
    EXPECT_EQ(model.CurrentItem(), nullptr);
    EXPECT_FALSE(model.CanDownload());
    EXPECT_FALSE(model.CanInstall());
}

TEST_F(ClientGrid, CurrentItemAndTheActions)
{
    model.ShowItems(csAll);
    EXPECT_EQ(model.CurrentItem(), install);
    EXPECT_TRUE(model.CanDownload());
    EXPECT_TRUE(model.CanInstall()) << "installed";
    model.SetCurrentRow(3);
    EXPECT_EQ(model.CurrentItem(), maint);
    EXPECT_FALSE(model.CanInstall()) << "new";
    model.SetCurrentRow(2);
    EXPECT_TRUE(model.CanInstall()) << "downloaded";
}

TEST_F(ClientGrid, TheCurrentItemIsTakenAgainWhenInstalledItemsLeaveTheList)
{
    engine.VersionLevel = 2;
    model.ShowItems(csAll);
    ASSERT_EQ(model.CurrentItem(), install);
    engine.InstalledForms.AddVersions({"INST1"});
    model.ShowItems(csAll);
    EXPECT_EQ(model.CurrentItem(), patch);
    EXPECT_EQ(model.ItemAt(1), patch);
    EXPECT_EQ(engine.Items.size(), 2u);
}

TEST_F(ClientGrid, PackageGridRows)
{
    EXPECT_EQ(TClientGridModel::PackageRowCount(nullptr), 1);
    EXPECT_EQ(TClientGridModel::PackageCellText(nullptr, 0, 0), "");
    EXPECT_EQ(TClientGridModel::PackageRowCount(install), 3);
    EXPECT_EQ(TClientGridModel::PackageCellText(install, 0, 0), "File");
    EXPECT_EQ(TClientGridModel::PackageCellText(install, 1, 0), "Version");
    EXPECT_EQ(TClientGridModel::PackageCellText(install, 0, 2), "LUBrenviktool");
    EXPECT_EQ(TClientGridModel::PackageCellText(install, 1, 2), "3.20.0002");
    EXPECT_EQ(TClientGridModel::PackageRowCount(patch), 2);

    EXPECT_EQ(TClientGridModel::PackageRowCount(maint), 3);
    const QStringList titles = {TClientGridModel::PackageCellText(maint, 0, 0),
                                TClientGridModel::PackageCellText(maint, 0, 1),
                                TClientGridModel::PackageCellText(maint, 0, 2)};
    EXPECT_EQ(titles, QStringList({"Creation date", "Collection date", "Applying date"}));
    const QStringList dates = {TClientGridModel::PackageCellText(maint, 1, 0),
                               TClientGridModel::PackageCellText(maint, 1, 1),
                               TClientGridModel::PackageCellText(maint, 1, 2)};
    EXPECT_EQ(dates, QStringList({"01.02.2024", "15.02.2024", "01.04.2024"}));
    maint->CollectionDate = QDate();
    EXPECT_EQ(TClientGridModel::PackageCellText(maint, 1, 1), "");
}

TEST_F(ClientGrid, InstalledGridRows)
{
    EXPECT_EQ(model.InstalledRowCount(), 1);
    engine.InstalledSoftware.Files.push_back(std::make_unique<TFile>("Brenviktool", "3.20.0001"));
    EXPECT_EQ(model.InstalledRowCount(), 2);
    EXPECT_EQ(model.InstalledCellText(0, 0), "File");
    EXPECT_EQ(model.InstalledCellText(0, 1), "Brenviktool");
    EXPECT_EQ(model.InstalledCellText(1, 1), "3.20.0001");
    EXPECT_EQ(model.InstalledCellText(0, 2), "");
}

TEST_F(ClientGrid, TheUrlMenuHidesUserInfoAndTheChoiceIsTheUrlInUse)
{
    patch->AddUrl("http://mirror-b/PATCH1.p7s");
    patch->AddUrl("http://user:secret@mirror-a/R&D/PATCH1.p7s");
    patch->Url = "http://mirror-b/PATCH1.p7s";
    model.ShowItems(csAll);
    model.SetCurrentRow(2);
    const QList<TClientGridModel::TUrlEntry> menu = model.UrlMenu();
    ASSERT_EQ(menu.size(), 2) << "in the order of the full URLs";
    EXPECT_EQ(menu[0].Caption, "http://mirror-b/PATCH1.p7s");
    EXPECT_TRUE(menu[0].Ticked);
    EXPECT_EQ(menu[1].Caption, "http://mirror-a/R&&D/PATCH1.p7s");
    EXPECT_FALSE(menu[1].Ticked);

    model.ChooseUrl(1);
    EXPECT_EQ(patch->Url, "http://user:secret@mirror-a/R&D/PATCH1.p7s") << "the full URL is fetched";
    EXPECT_TRUE(model.UrlMenu()[1].Ticked);
    model.ChooseUrl(5);
    EXPECT_EQ(patch->Url, "http://user:secret@mirror-a/R&D/PATCH1.p7s");
}

TEST_F(ClientGrid, TheNextDownloadFetchesTheChosenMirror)
{
    FakeHttpServer first([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "first");
    });
    FakeHttpServer second([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "second");
    });
    patch->AddUrl(first.url("/PATCH1.p7s"));
    patch->AddUrl(second.url("/PATCH1.p7s"));
    patch->Url = first.url("/PATCH1.p7s");
    model.ShowItems(csAll);
    model.SetCurrentRow(2);
    const int chosen = int(patch->UrlList.indexOf(second.url("/PATCH1.p7s")));
    model.ChooseUrl(chosen);
    ASSERT_TRUE(model.UrlMenu()[chosen].Ticked);

    engine.Loader.ApplyProxySettings();
    QString error;
    ASSERT_TRUE(engine.Loader.DownloadPackage(*patch, error)) << error.toStdString();
    EXPECT_TRUE(first.requests.isEmpty());
    ASSERT_EQ(second.requests.size(), 1);
    EXPECT_EQ(second.requests[0].target, "/PATCH1.p7s");
}

TEST(ClientGridTimeStamp, DaysSince1899WithTheTimeOfDay)
{
    EXPECT_FALSE(TClientGridModel::TimeStampToDateTime(0).isValid());
    EXPECT_EQ(TClientGridModel::TimeStampToDateTime(45292.75), QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
}
