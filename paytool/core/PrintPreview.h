#pragma once

#include <QString>

#include <functional>

class TMainDocument;

// The print preview of the open batch, without its window: the batch copy,
// the DTDs, the print stylesheet with its language files, the print image and
// the template copy are staged in the per-run temporary folder, the
// stylesheet turns the copy into an HTML page there, and the page is handed
// to the shell. Failures are shown as messages; nothing raises but what the
// callbacks raise. The main window's Print Preview command runs it with the
// open batch and GetRunTempDir(), and puts its own Modified state back
// afterwards, so that the preview never marks the batch as saved.
class TPrintPreview
{
public:
    // Writes the batch copy to `fileName` with the save checks of the main
    // window; false when it was not written, which ends the preview.
    using SaveCopy = std::function<bool(const QString &fileName)>;

    // `tempDir` is the per-run temporary folder (GetRunTempDir()).
    TPrintPreview(TMainDocument &document, const QString &tempDir);

    // Previews the batch under `copyName` (a file name without folder, the
    // batch's default file name). Only the HTML page and the image stay in the
    // temporary folder afterwards, also when a step raises.
    void Run(const QString &copyName, const SaveCopy &saveCopy);

private:
    void DeleteStagedFiles() const;
    void StageFiles();
    QString TemplateCopyName() const;

    TMainDocument &m_document;
    const QString m_tempDir;
};
