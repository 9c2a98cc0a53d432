/*
 * Writes through QSaveFile, so a reader sees either the old content or the whole new text, never a
 * partial write.
 */
#include "StatusFile.h"

#include "LUConst.h"
#include "MessageNotifier.h"
#include "Windows1252.h"

#include <QSaveFile>

bool WriteStatusFile(const QString &fileName, const QString &text)
{
    QSaveFile file(fileName);
    const QByteArray bytes = Windows1252::encode(QString(text + QStringLiteral("\r\n")));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void ShowOrWriteError(bool interactive, const QString &message, const QString &fileName)
{
    if (interactive)
        MessageNotifier().Show(TMsgDlgType::mtCustom, csApplicationTitle, message, {QStringLiteral("OK")});
    else
        WriteStatusFile(fileName, QStringLiteral("ERROR\r\n") + message);
}
