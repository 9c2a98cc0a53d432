/*
 * Fingerprints a file by streaming it block by block into a SHA-1 hash and formatting the digest
 * as colon-separated upper-case hex.
 */
#include "FileSha1.h"

#include <QCryptographicHash>
#include <QFile>

QString BufferToHexStr(QByteArrayView buffer)
{
    return QString::fromLatin1(buffer.toByteArray().toHex(':').toUpper());
}

QString FileSha1Hex(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    constexpr qint64 blockSize = 8124;
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(block.data(), blockSize);
        if (count < 0)
            return {};
        hash.addData(QByteArrayView(block.constData(), count));
        // A short read ends the loop; a size that is a whole number of blocks ends on a final read
        // of 0 bytes.
        if (count < blockSize)
            break;
    }
    return BufferToHexStr(hash.result());
}
