#include "TFileChooser.h"

#include "MLTranslate.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

// Qt's "*.*" wants a dot in the name; the class library's means every file.
QString qtMask(const QString &mask)
{
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

QString qtNameFilter(const QString &description, const QString &masks)
{
    QStringList patterns;
    for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns.append(qtMask(mask.trimmed()));
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Where the dialog starts: the proposal when it is a path, else the proposal
// inside the initial folder.
QString startPath(const TFileDialogOptions &options)
{
    if (QFileInfo(options.FileName).isAbsolute() || options.InitialDir.isEmpty())
        return options.FileName;
    return QDir(options.InitialDir).filePath(options.FileName);
}

// The side bar gets the width of its widest entry ("Ordinateur").
void fitSidebar(QFileDialog &dialog)
{
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() != 2)
        return;
    const int wanted = sidebar->sizeHintForColumn(0) + sidebar->width() - sidebar->viewport()->width();
    QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2 || sizes.front() >= wanted)
        return;
    sizes = {wanted, std::max(0, sizes.front() + sizes.back() - wanted)};
    splitter->setSizes(sizes);
}

// Qt sizes the detail view's columns for "10/29/81 02:02PM" and "mp3Folder":
// a date in the user's format, a size such as "3,91 KiB" and a type such as
// "XML-Dokument" are cut. As the folder's entries and their details come in
// (the listing first, sizes and types after it), each column but the name
// grows to the width of what it shows and of its header, and the dialog
// grows (within the screen) until the name column keeps its own width
// beside them. A column never shrinks, so a width the user gave it stays.
void fitColumns(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!tree || !model)
        return;
    const int nameWidth = tree->header()->sectionSize(0);
    const auto fit = [&dialog, tree, nameWidth] {
        fitSidebar(dialog);
        QHeaderView *header = tree->header();
        int wanted = nameWidth;
        for (int column = 1; column < header->count(); ++column) {
            const int shown = header->sectionSize(column);
            tree->resizeColumnToContents(column);
            if (header->sectionSize(column) < shown)
                header->resizeSection(column, shown);
            wanted += header->sectionSize(column);
        }
        const int missing = wanted - tree->viewport()->width();
        if (missing <= 0)
            return;
        const QRect area = dialog.screen()->availableGeometry();
        const int frame = dialog.frameGeometry().width() - dialog.width();
        dialog.resize(std::min(dialog.width() + missing, area.width() - frame), dialog.height());
        if (dialog.frameGeometry().right() > area.right())
            dialog.move(std::max(area.left(), area.right() + 1 - dialog.frameGeometry().width()), dialog.y());
    };
    // One fit for each burst of changes: the details of a large folder come
    // in many steps.
    auto *pending = new QTimer(&dialog);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, &dialog, fit);
    const auto refit = [pending] { pending->start(); };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, pending, refit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, pending, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, pending, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, pending, refit);
}

// Qt's own dialogs, always the widget-based ones: their filters and options
// behave the same on every desktop, and their masks match either case.
class TQtFileChooser final : public TFileChooser
{
protected:
    QString PickOpen(const TFileDialogOptions &options) override
    {
        return run(options, QFileDialog::AcceptOpen);
    }

    QString PickSave(const TFileDialogOptions &options) override
    {
        return run(options, QFileDialog::AcceptSave);
    }

    QString PickFolder(const QString &title, const QString &initialDir) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initialDir,
                                                 QFileDialog::ShowDirsOnly
                                                     | QFileDialog::DontUseNativeDialog);
    }

private:
    static QString run(const TFileDialogOptions &options, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), options.Title);
        // The overwrite question is asked by SaveFile, in the user's language.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails
                          | QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        const QStringList filters = QtNameFilters(options.Filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.value(options.FilterIndex - 1, filters.front()));
        }
        if (!options.InitialDir.isEmpty())
            dialog.setDirectory(options.InitialDir);
        if (!options.FileName.isEmpty())
            dialog.selectFile(startPath(options));
        fitColumns(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
    }
};

TQtFileChooser &qtChooser()
{
    static TQtFileChooser chooser;
    return chooser;
}

TFileChooser *installed = nullptr;

bool confirmsReplace(const TFileDialogOptions &options, const QString &path)
{
    QString question = options.OverwriteQuestion;
    question.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
    const int answer = MLMessageDlg(QStringLiteral("FileChooser.csOVERWRITE_MESSAGE"), options.Title,
                                    question, {QStringLiteral("&Yes"), QStringLiteral("&No")},
                                    mlButtons);
    return answer == 0;
}

} // namespace

QString TFileChooser::OpenFile(const TFileDialogOptions &options)
{
    return PickOpen(options);
}

QString TFileChooser::SaveFile(const TFileDialogOptions &options)
{
    TFileDialogOptions shown = options;
    for (;;) {
        const QString picked = PickSave(shown);
        if (picked.isEmpty())
            return {};
        const QString path = WithDefaultExtension(picked, options.DefaultExt);
        if (options.OverwriteQuestion.isEmpty() || !QFileInfo::exists(path)
            || confirmsReplace(options, path))
            return path;
        shown.FileName = path;
    }
}

QString TFileChooser::ChooseFolder(const QString &title, const QString &initialDir)
{
    return PickFolder(title, initialDir);
}

TFileChooser &FileChooser()
{
    return installed ? *installed : qtChooser();
}

void SetFileChooser(TFileChooser *chooser)
{
    installed = chooser;
}

QStringList QtNameFilters(const QString &classLibraryFilter)
{
    const QStringList parts = classLibraryFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters.append(qtNameFilter(parts.at(i), parts.at(i + 1)));
    return filters;
}

QString WithDefaultExtension(const QString &path, const QString &defaultExt)
{
    if (defaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultExt;
}
