/*
 * Encrypts small secrets with AES-256-GCM under a 32-byte key kept in a file made on first use. A
 * block is the four magic bytes, a random 12-byte nonce, the cipher text and a 16-byte tag. The
 * magic is also fed in as authenticated data, so a block with altered magic fails to open.
 * storeSecret and readStoredSecret carry blocks as Base64 text, and readStoredSecret also takes
 * Base64 that is no block.
 */
#include "DataProtection.h"

#include "KnownFolders.h"
#include "Paths.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr char kMagic[] = "BVP1";
constexpr int kMagicSize = 4;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

// Reads exactly one key from a regular file that is not a symbolic link.
std::optional<QByteArray> readKey(const QString &keyFile)
{
    // O_NOFOLLOW makes open fail when the last path component is a symbolic link.
    const int fd = ::open(QFile::encodeName(keyFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // One byte more than a key is asked for, so a longer file reads more than kKeySize bytes and
    // is refused.
    QByteArray key(kKeySize + 1, '\0');
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A file that is not regular, such as a directory or device, is not read; got stays -1 and the
    // key is refused.
    const ssize_t got = regular ? ::read(fd, key.data(), key.size()) : -1;
    ::close(fd);
    if (got != kKeySize)
        return std::nullopt;
    key.truncate(kKeySize);
    return key;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    // write may take only part of the buffer, so the loop goes on from where it stopped; zero or
    // an error gives up.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

// Makes a new key file. The key is written in full under a private name and
// then linked into place, so that two programs starting at once agree on one
// key and nobody ever reads a half-written one.
void createKey(const QString &keyFile)
{
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    QByteArray key(kKeySize, '\0');
    // Without random bytes no file is made, and the read after createKey finds none.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeySize) != 1)
        return;
    // The process id keeps this temporary name apart from another program's; O_EXCL refuses an
    // existing file and 0600 leaves it to its owner.
    const QByteArray temporary = QFile::encodeName(keyFile + QStringLiteral(".%1.new").arg(::getpid()));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, key);
    ::close(fd);
    // A link refused because another program linked its key first leaves
    // that key in place, and it is the one read afterwards.
    if (written) {
        [[maybe_unused]] const int linked = ::link(temporary.constData(), QFile::encodeName(keyFile).constData());
    }
    ::unlink(temporary.constData());
}

std::optional<QByteArray> keyForProtecting(const QString &keyFile)
{
    // An existing key is used as read; otherwise one is made and read back, which yields whichever
    // key won the link.
    if (auto key = readKey(keyFile))
        return key;
    createKey(keyFile);
    return readKey(keyFile);
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

namespace DataProtection {

QString defaultKeyFile()
{
    return Paths::join(KnownFolders::commonAppData(), QStringLiteral("Brenvik Tool/config/protection.key"));
}

bool isProtectedBlock(const QByteArray &bytes)
{
    // The shortest block is magic, nonce and tag around empty cipher text: 4 + 12 + 16 = 32 bytes.
    return bytes.size() >= kMagicSize + kNonceSize + kTagSize && bytes.startsWith(kMagic);
}

std::optional<QByteArray> protect(const QByteArray &plain, const QString &keyFile)
{
    const auto key = keyForProtecting(keyFile);
    if (!key)
        return std::nullopt;
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(bytes(nonce), kNonceSize) != 1)
        return std::nullopt;

    const QByteArray magic(kMagic, kMagicSize);
    CipherContext context = newContext();
    QByteArray cipherText(plain.size() + kTagSize, '\0');
    int length = 0;
    int finalLength = 0;
    // The magic goes in with a null output buffer, which makes it authenticated data rather than
    // encrypted text.
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(*key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(magic), kMagicSize) != 1
        || EVP_EncryptUpdate(context.get(), bytes(cipherText), &length, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), bytes(cipherText) + length, &finalLength) != 1)
        return std::nullopt;
    cipherText.truncate(length + finalLength);
    QByteArray tag(kTagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes(tag)) != 1)
        return std::nullopt;
    // A 5-byte secret, for example, gives 4 + 12 + 5 + 16 = 37 bytes.
    return magic + nonce + cipherText + tag;
}

std::optional<QByteArray> unprotect(const QByteArray &block, const QString &keyFile)
{
    if (!isProtectedBlock(block))
        return std::nullopt;
    // Opening never creates a key: a new key could not open an existing block anyway.
    const auto key = readKey(keyFile);
    if (!key)
        return std::nullopt;

    const QByteArray magic = block.left(kMagicSize);
    const QByteArray nonce = block.mid(kMagicSize, kNonceSize);
    // The cipher text is whatever lies between nonce and tag; for a 37-byte block that is 37 - 4 -
    // 12 - 16 = 5 bytes.
    const QByteArray cipherText = block.mid(kMagicSize + kNonceSize, block.size() - kMagicSize - kNonceSize - kTagSize);
    QByteArray tag = block.right(kTagSize);

    CipherContext context = newContext();
    QByteArray plain(cipherText.size() + kTagSize, '\0');
    int length = 0;
    int finalLength = 0;
    // The tag is set before the final step, which fails when key, nonce, magic, cipher text or tag
    // do not match.
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(*key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(magic), kMagicSize) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plain), &length, bytes(cipherText), int(cipherText.size())) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plain) + length, &finalLength) != 1)
        return std::nullopt;
    plain.truncate(length + finalLength);
    return plain;
}

std::optional<QString> storeSecret(const QString &secret, const QString &keyFile)
{
    const std::optional<QByteArray> block = protect(secret.toUtf8(), keyFile);
    if (!block)
        return std::nullopt;
    return QString::fromLatin1(block->toBase64());
}

QString readStoredSecret(const QString &stored, const QString &keyFile)
{
    const QByteArray text = stored.trimmed().toLatin1();
    // Text whose length is not a multiple of four is not padded Base64 and reads as no secret.
    if (text.isEmpty() || text.size() % 4 != 0)
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    // Base64 that is not a protected block is decoded as Windows-1252 text and returned as it is.
    if (!isProtectedBlock(*decoded))
        return Windows1252::decode(*decoded);
    const std::optional<QByteArray> opened = unprotect(*decoded, keyFile);
    // A block that fails to open reads as an empty string, the same as no secret.
    return opened ? QString::fromUtf8(*opened) : QString();
}

} // namespace DataProtection
