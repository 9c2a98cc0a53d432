#include "TFileChooser.h"

#include "NumberLocales.h"
#include "QtTranslation.h"
#include "RecordingNotifier.h"
#include "ScriptedFileChooser.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

const QString xmlFilter = QStringLiteral("xml file (*.xml)|*.xml|Any file (*.*)|*.*");

TEST(QtNameFilters, KeepTheDescriptionAndMeanWhatWindowsMeans)
{
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {xmlFilter, {"xml file (*.xml) (*.xml)", "Any file (*.*) (*)"}},
        {"CSV files|*.csv; *.txt", {"CSV files (*.csv *.txt)"}},
        {"", {}},
        {"A description without masks", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(WithDefaultExtension, AddsTheSuffixOnlyWhenTheNameHasNone)
{
    EXPECT_EQ(WithDefaultExtension("/d/20240101", "xml"), "/d/20240101.xml");
    EXPECT_EQ(WithDefaultExtension("/d/20240101.XML", "xml"), "/d/20240101.XML");
    EXPECT_EQ(WithDefaultExtension("/d/batch.csv", "xml"), "/d/batch.csv");
    EXPECT_EQ(WithDefaultExtension("/d.x/batch", "xml"), "/d.x/batch.xml");
    EXPECT_EQ(WithDefaultExtension("/d/batch", ""), "/d/batch");
}

struct SaveFile : ::testing::Test {
    QTemporaryDir dir;
    ScriptedFileChooser chooser;
    RecordingNotifier notifier;
    TFileDialogOptions options;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile existing(dir.filePath("taken.xml"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        options.Title = "Save As";
        options.Filter = xmlFilter;
        options.DefaultExt = "xml";
        options.OverwriteQuestion = "%s already exists. Do you want to replace it?";
    }
};

TEST_F(SaveFile, AddsTheDefaultExtension)
{
    chooser.answers << dir.filePath("fresh");
    EXPECT_EQ(FileChooser().SaveFile(options), dir.filePath("fresh.xml"));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(SaveFile, ReplacingAnExistingFileNeedsYes)
{
    notifier.setAnswer(0);
    chooser.answers << dir.filePath("taken");
    EXPECT_EQ(FileChooser().SaveFile(options), dir.filePath("taken.xml"));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown.front().text,
              QDir::toNativeSeparators(dir.filePath("taken.xml"))
                  + " already exists. Do you want to replace it?");
    EXPECT_EQ(notifier.shown.front().buttons, QStringList({"&Yes", "&No"}));
}

TEST_F(SaveFile, AnythingButYesAsksForAnotherName)
{
    for (const int answer : {1, -1}) {
        notifier.setAnswer(answer);
        notifier.shown.clear();
        chooser.requests.clear();
        chooser.answers = QStringList{dir.filePath("taken.xml"), dir.filePath("other.xml")};
        EXPECT_EQ(FileChooser().SaveFile(options), dir.filePath("other.xml")) << answer;
        ASSERT_EQ(chooser.requests.size(), 2);
        // The dialog comes back on the refused name.
        EXPECT_EQ(chooser.requests.at(1).options.FileName, dir.filePath("taken.xml"));
    }
}

TEST_F(SaveFile, NoQuestionWhenTheCallerAsksItself)
{
    options.OverwriteQuestion.clear();
    chooser.answers << dir.filePath("taken.xml");
    EXPECT_EQ(FileChooser().SaveFile(options), dir.filePath("taken.xml"));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(SaveFile, CancelGivesNothing)
{
    EXPECT_EQ(FileChooser().SaveFile(options), QString());
    EXPECT_EQ(FileChooser().ChooseFolder("Folder", dir.path()), QString());
    ASSERT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(chooser.requests.at(1).kind, ScriptedFileChooser::Kind::Folder);
    EXPECT_EQ(chooser.requests.at(1).options.InitialDir, dir.path());
}

// The names Qt's open dialog lists in `folder` with the filter `index`, read
// while the dialog runs, then cancelled.
QStringList ListedNames(const QString &folder, int index)
{
    QStringList names;
    QTimer::singleShot(0, [&names] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QAbstractItemModel *model = list ? list->model() : nullptr;
        if (model) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) > 0; }));
            QTest::qWait(200);
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                names.append(model->index(row, 0, list->rootIndex()).data().toString());
        }
        dialog->reject();
    });
    TFileDialogOptions options;
    options.Filter = xmlFilter;
    options.FilterIndex = index;
    options.InitialDir = folder;
    EXPECT_EQ(FileChooser().OpenFile(options), QString());
    names.sort();
    return names;
}

TEST(QtFileChooser, MasksMatchEitherCaseAndStarDotStarEveryFile)
{
    QTemporaryDir dir;
    for (const char *name : {"A.XML", "b.xml", "c.txt", "noext"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ListedNames(dir.path(), 1), QStringList({"A.XML", "b.xml"}));
    EXPECT_EQ(ListedNames(dir.path(), 2), QStringList({"A.XML", "b.xml", "c.txt", "noext"}));
}

// How the dialog's detail view and side bar show their texts: for each
// column after the name what it shows and what its header and cells need,
// and the side bar's widest entry beside its own width.
struct TDialogWidths {
    int name = 0, viewport = 0;
    QList<int> shown, needed;
    int sidebarNeeded = 0, sidebarShown = 0;

    bool Whole() const
    {
        if (shown.size() != 3 || sidebarNeeded > sidebarShown)
            return false;
        int total = name;
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i) < needed.at(i))
                return false;
            total += shown.at(i);
        }
        return total <= viewport;
    }
};

TDialogWidths MeasuredWidths(const QFileDialog &dialog)
{
    TDialogWidths widths;
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    if (!tree || !sidebar)
        return widths;
    QAbstractItemModel *model = tree->model();
    QHeaderView *header = tree->header();
    widths.name = header->sectionSize(0);
    widths.viewport = tree->viewport()->width();
    for (int column = 1; column < header->count(); ++column) {
        widths.shown.append(header->sectionSize(column));
        int needed = header->sectionSizeHint(column);
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
            needed = std::max(needed, tree->sizeHintForIndex(model->index(row, column, tree->rootIndex())).width());
        widths.needed.append(needed);
    }
    widths.sidebarNeeded = sidebar->sizeHintForColumn(0);
    widths.sidebarShown = sidebar->viewport()->width();
    return widths;
}

// A language of the dialog's texts and a locale of its numbers and dates.
struct TDialogLanguage {
    const char *language; // Qt's translation; "en": none
    const char *locale;
};

// The detail view shows every column whole (a size such as "4,0 KiB", a
// type such as "XML-Dokument", a date in the user's format, the headers in
// the dialog's language) beside a name column as wide as Qt makes it, and
// the side bar its entries whole ("Ordinateur"), in each language and under
// each locale, with a file and a folder in the folder shown. A picture of
// each dialog goes to BRENVIK_FILE_DIALOG_PICTURES when that names a folder.
TEST(QtFileChooser, TheDetailViewShowsEveryColumnWhole)
{
    QTemporaryDir dir;
    // A user who never opened a file dialog: Qt's own column widths, not
    // those an earlier dialog stored in the user's Qt settings.
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    const QLocale locale;
    const auto restore = qScopeGuard([&settings, &locale] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QLocale::setDefault(locale);
        RemoveQtTranslation();
    });
    const QString folder = dir.filePath("batches");
    ASSERT_TRUE(QDir().mkpath(folder + "/Archives"));
    QFile file(folder + "/20261217_batch.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4000, 'x'));
    file.close();
    const TDialogLanguage languages[] = {{"en", "en_US"}, {"de", "de_DE"}, {"fr", "fr_FR"},
                                         {"en", "de_DE"}, {"en", "fr_FR"}, {"de", "fr_FR"}};
    for (const TDialogLanguage &language : languages) {
        SCOPED_TRACE(std::string(language.language) + " under " + language.locale);
        const QString code = QString::fromLatin1(language.language);
        if (code == QLatin1String("en"))
            RemoveQtTranslation();
        else
            ASSERT_TRUE(InstallQtTranslation(code));
        QLocale::setDefault(QLocale(QString::fromLatin1(language.locale)));
        TDialogWidths widths;
        QString folderType;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *tree = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
            if (tree) {
                QAbstractItemModel *model = tree->model();
                // Both entries listed with their details.
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    if (model->rowCount(tree->rootIndex()) != 2)
                        return false;
                    for (int row = 0; row < 2; ++row) {
                        if (model->index(row, 2, tree->rootIndex()).data().toString().isEmpty())
                            return false;
                    }
                    return true;
                }));
                // The columns are fitted once the details are in.
                EXPECT_TRUE(QTest::qWaitFor([&] { return MeasuredWidths(*dialog).Whole(); }));
                widths = MeasuredWidths(*dialog);
                folderType = model->index(0, 2, tree->rootIndex()).data().toString();
                dialog->grab().save(dir.filePath(QStringLiteral("dialog-%1-%2.png")
                                                     .arg(code, QString::fromLatin1(language.locale))));
            }
            if (dialog)
                dialog->reject();
        });
        TFileDialogOptions options;
        options.Filter = xmlFilter;
        options.FilterIndex = 2;
        options.InitialDir = folder;
        EXPECT_EQ(FileChooser().OpenFile(options), QString());
        ASSERT_EQ(widths.shown.size(), 3) << "no detail view with size, type and date";
        for (int i = 0; i < widths.shown.size(); ++i)
            EXPECT_GE(widths.shown.at(i), widths.needed.at(i)) << "column " << i + 1;
        int total = widths.name;
        for (int shown : widths.shown)
            total += shown;
        EXPECT_LE(total, widths.viewport) << "the columns run past the view";
        EXPECT_LE(widths.sidebarNeeded, widths.sidebarShown) << "the side bar cuts its entries";
        const std::map<std::string, QString> folderWords = {{"en", "Folder"}, {"de", "Verzeichnis"}, {"fr", "Dossier"}};
        EXPECT_EQ(folderType, folderWords.at(language.language));
    }
    // Where a person is to look at them (the pictures are made in each run).
    const QString pictures = qEnvironmentVariable("BRENVIK_FILE_DIALOG_PICTURES");
    if (!pictures.isEmpty()) {
        const QString prefix = QLocale::system().name() + u'-';
        for (const QString &name : QDir(dir.path()).entryList({"*.png"}))
            QFile::copy(dir.filePath(name), pictures + u'/' + prefix + name);
    }
}

// The same under the system locale of a German and a French session
// (LC_ALL), whose sizes ("3,91 KiB") and dates Qt's file list shows: the
// test above runs in a child under each.
TEST(QtFileChooser, TheDetailViewShowsEveryColumnWholeUnderEachSystemLocale)
{
    for (const char *locale : {NumberLocales::DeDe, NumberLocales::FrFr}) {
        SCOPED_TRACE(locale);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.remove(QStringLiteral("LANGUAGE"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=QtFileChooser.TheDetailViewShowsEveryColumnWhole")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
    }
}

} // namespace
