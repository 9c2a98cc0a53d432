#pragma once

#include "TFileChooser.h"

#include <QList>
#include <QStringList>

// Answers file and folder dialogs from a script and records what each was
// asked. Installs itself for its lifetime. Each dialog takes the next answer;
// "" (or an empty script) is a cancel.
class ScriptedFileChooser final : public TFileChooser
{
public:
    enum class Kind { Open, Save, Folder };

    struct Request {
        Kind kind;
        TFileDialogOptions options; // Folder: Title and InitialDir only
    };

    ScriptedFileChooser() { SetFileChooser(this); }
    ~ScriptedFileChooser() override { SetFileChooser(nullptr); }

    QStringList answers;
    QList<Request> requests;

protected:
    QString PickOpen(const TFileDialogOptions &options) override { return next(Kind::Open, options); }
    QString PickSave(const TFileDialogOptions &options) override { return next(Kind::Save, options); }
    QString PickFolder(const QString &title, const QString &initialDir) override
    {
        TFileDialogOptions options;
        options.Title = title;
        options.InitialDir = initialDir;
        return next(Kind::Folder, options);
    }

private:
    QString next(Kind kind, const TFileDialogOptions &options)
    {
        requests.append({kind, options});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
