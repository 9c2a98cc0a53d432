#include "PrintPreview.h"

#include "ApplicationTitle.h"
#include "DepositAccountLine.h"
#include "FileUtils.h"
#include "LongWork.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PrintTransform.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "ShellError.h"
#include "ShellOpen.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QStringList StagedMasks = {QStringLiteral("*.xslt"), QStringLiteral("*.xml"), QStringLiteral("*.dtd")};

// The folder of a configured file; "" when the setting is blank.
QString folderOf(const QString &file)
{
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString fileNameOf(const QString &file)
{
    return QFileInfo(file).fileName();
}

// The holder of the deposit account `number` in the settings ("number=holder").
QString holderOf(const QString &number)
{
    for (const QString &line : MainIniStorage().DepAccounts) {
        const TDepositAccountLine account = TDepositAccountLine::FromSettingsLine(line);
        if (account.Number() == number)
            return account.Holder();
    }
    return QString();
}

// What the page needs besides the batch to show money as the windows show it
// and the account's holder beside its number.
TPrintParameters pageParameters(const TMainDocument &document)
{
    const TRegionalSettings &regional = TRegionalSettings::Current();
    return {
        {QStringLiteral("vDecimalSeparator"), QString(regional.DecimalSeparator)},
        {QStringLiteral("vThousandSeparator"),
         regional.ThousandSeparator.isNull() ? QString() : QString(regional.ThousandSeparator)},
        {QStringLiteral("vAccountHolder"), holderOf(document.DepositAccount)},
    };
}

} // namespace

TPrintPreview::TPrintPreview(TMainDocument &document, const QString &tempDir)
    : m_document(document), m_tempDir(IncludeSlash(tempDir))
{
}

void TPrintPreview::Run(const QString &copyName, const SaveCopy &saveCopy)
{
    // Without a private temporary folder nothing may be written anywhere else.
    if (m_tempDir.isEmpty()) {
        ShowPlainMessage(RunTempDirProblem());
        return;
    }
    DeleteStagedFiles();
    const QString batchCopy = m_tempDir + copyName;
    if (!saveCopy(batchCopy))
        return;

    const auto cleanUp = qScopeGuard([this] { DeleteStagedFiles(); });
    StageFiles();
    // A failed transformation must not leave the page of an earlier preview
    // to be opened as if it were this one.
    const QString html = ChangeFileExt(batchCopy, QStringLiteral(".html"));
    QFile::remove(html);

    const TMainIniStorage &settings = MainIniStorage();
    const TPrintTransformResult result = [&] {
        // One call of the library, which cannot tick: shown from its start.
        const TLongWork work(MessageText(QStringLiteral("Preparing the print preview …")), TLongWork::AtOnce);
        return TransformForPrint(batchCopy, m_tempDir + TemplateCopyName(),
                                 PrintLanguageFileName(settings.PrintXSLT, settings.Language), html,
                                 m_tempDir + fileNameOf(settings.PrintXSLT), pageParameters(m_document));
    }();
    ShowPrintTransformErrors(result);
    ShowShellError(ShellOpen::open(html));
}

void TPrintPreview::DeleteStagedFiles() const
{
    for (const QString &mask : StagedMasks) {
        QStringList files;
        ListFilesByMask(mask, m_tempDir, &files);
        for (const QString &file : files) {
            if (!QFile::remove(file))
                break;
        }
    }
}

void TPrintPreview::StageFiles()
{
    const TMainIniStorage &settings = MainIniStorage();
    CopyFilesByMask(QStringLiteral("*.dtd"), folderOf(settings.BatchDtdPath), m_tempDir, nullptr);
    const QString styleDir = folderOf(settings.PrintXSLT);
    CopyFilesByMask(QStringLiteral("*.xslt"), styleDir, m_tempDir, nullptr);
    CopyFilesByMask(QStringLiteral("*.xml"), styleDir, m_tempDir, nullptr);
    if (!settings.PrintImage.isEmpty())
        CopyFileOverwrite(settings.PrintImage, m_tempDir + fileNameOf(settings.PrintImage));
    if (m_document.Template && !TemplateCopyName().isEmpty())
        m_document.Template->SaveToFile(true, m_tempDir + TemplateCopyName());
}

QString TPrintPreview::TemplateCopyName() const
{
    return fileNameOf(m_document.GetTemplateFile());
}
