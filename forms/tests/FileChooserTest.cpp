#include "TFileChooser.h"

#include "RecordingNotifier.h"
#include "ScriptedFileChooser.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

} // namespace
