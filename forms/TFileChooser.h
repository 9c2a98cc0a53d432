#pragma once

#include <QString>
#include <QStringList>

// What a window asks of an open or save dialog, in the class library's terms.
struct TFileDialogOptions {
    // The dialog's caption.
    QString Title;
    // Pairs of description and masks, all separated by "|":
    // "xml file (*.xml)|*.xml|Any file (*.*)|*.*"; masks within a pair by ";".
    QString Filter;
    // The filter shown first, counted from 1.
    int FilterIndex = 1;
    // Without the dot ("xml"); put after a saved name that has no suffix.
    QString DefaultExt;
    // The folder shown first.
    QString InitialDir;
    // The proposed name, bare or a full path.
    QString FileName;
    // Save only: the question asked when the chosen file exists, with "%s"
    // for its path. Empty: no question (the caller may ask its own).
    QString OverwriteQuestion;
};

// The one way windows choose files and folders. The program uses Qt's
// dialogs; tests install a chooser that answers from a script. The rules that
// surround a choice (default suffix, the overwrite question) live here, so
// they hold whichever chooser is installed.
class TFileChooser
{
public:
    virtual ~TFileChooser() = default;

    // The chosen file's full path, "" when cancelled.
    QString OpenFile(const TFileDialogOptions &options);
    // The chosen path with DefaultExt added when it has no suffix; when the
    // file exists and OverwriteQuestion is set, the question is asked
    // (&Yes/&No) and anything but "&Yes" shows the dialog again on that name.
    // "" when cancelled.
    QString SaveFile(const TFileDialogOptions &options);
    // The chosen folder, "" when cancelled.
    QString ChooseFolder(const QString &title, const QString &initialDir);

protected:
    virtual QString PickOpen(const TFileDialogOptions &options) = 0;
    virtual QString PickSave(const TFileDialogOptions &options) = 0;
    virtual QString PickFolder(const QString &title, const QString &initialDir) = 0;
};

// The chooser in force: Qt's own (non-native) dialogs unless one is set.
TFileChooser &FileChooser();
// Installs `chooser` (not owned; nullptr restores the default).
void SetFileChooser(TFileChooser *chooser);

// The class library's filter as Qt name filters, one per pair: the
// description as written, then the masks Qt applies in parentheses, which the
// dialog keeps out of sight; "*.*" becomes "*" (every file, also one
// without a dot). The dialog matches masks in either case, as Windows does.
QStringList QtNameFilters(const QString &classLibraryFilter);

// `path` with "." + `defaultExt` after it when its file name has no suffix.
QString WithDefaultExtension(const QString &path, const QString &defaultExt);
