/*
 * Builds NTLM version 1 messages from little-endian fields: the signature, a message type,
 * security buffers pointing into a payload after the header, and flags, each Base64-encoded.
 * ParseType2 takes the server challenge from the second message. BuildType3 answers it with
 * respond, which runs three DES encryptions of the challenge under a 16-byte hash of the password.
 */
#include "TNTLM.h"

#include "TEncryption.h"

#include <QtEndian>

namespace {

// The length argument keeps the trailing zero byte as part of the 8-byte signature.
const QByteArray kSignature("NTLMSSP\0", 8);
constexpr quint32 kType1Flags = 0x00008207; // Unicode, OEM, request target, NTLM, always sign
constexpr quint32 kType3Flags = 0x00008201; // Unicode, NTLM, always sign
// Signature 8 + type 4 + six buffers of 8 + flags 4 = 64 bytes, so the payload starts here.
constexpr int kType3HeaderSize = 64;

void appendUInt16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendUInt32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A security buffer: 16-bit length, 16-bit maximum length, 32-bit offset.
void appendBuffer(QByteArray &out, qsizetype length, qsizetype offset)
{
    appendUInt16(out, quint16(length));
    appendUInt16(out, quint16(length));
    appendUInt32(out, quint32(offset));
}

// Three DES encryptions of the challenge under the 16-byte hash padded to 21
// bytes, seven key bytes each; empty when DES is not to be had.
QByteArray respond(QByteArray hash, const QByteArray &challenge)
{
    // The 16-byte hash is padded with zeros to 21. Keys come from bytes 0-6, 7-13 and 14-20, each
    // encrypting the 8-byte challenge, giving 3 × 8 = 24 bytes.
    hash.resize(21, '\0');
    QByteArray response;
    for (qsizetype start = 0; start < 21; start += 7) {
        const QByteArray block = TEncryption::DesEncrypt(hash.mid(start, 7), challenge);
        if (block.isEmpty())
            return {};
        response += block;
    }
    return response;
}

} // namespace

QByteArray TNTLM::BuildType1()
{
    QByteArray message = kSignature;
    appendUInt32(message, 1);
    appendUInt32(message, kType1Flags);
    // The header is 8 + 4 + 4 + 8 + 8 = 32 bytes, so both empty buffers point at its end.
    appendBuffer(message, 0, 32); // domain
    appendBuffer(message, 0, 32); // workstation
    return TEncryption::Base64Encode(message);
}

std::optional<QByteArray> TNTLM::ParseType2(const QByteArray &base64Text)
{
    const std::optional<QByteArray> message = TEncryption::Base64Decode(base64Text);
    if (!message || message->size() < 32 || !message->startsWith(kSignature))
        return std::nullopt;
    // The message type sits at byte 8 and the challenge at bytes 24 to 31, both inside the 32
    // bytes checked above.
    if (qFromLittleEndian<quint32>(message->constData() + 8) != 2)
        return std::nullopt;
    return message->mid(24, 8);
}

QByteArray TNTLM::BuildType3(const QString &domain, const QString &workstation,
                             const QByteArray &challenge, const QString &password,
                             const QString &user)
{
    const QByteArray domainBytes = ToUnicode(domain.toUpper());
    const QByteArray userBytes = ToUnicode(user);
    const QByteArray workstationBytes = ToUnicode(workstation.toUpper());
    const QByteArray ntResponse = NtResponse(password, challenge);
    const QByteArray &lmField = ntResponse;

    // Payload order is domain, user, workstation, LM, NT. E.g. domain "AB" (4 bytes) at 64, user
    // "u" (2) at 68, empty workstation at 70, LM at 70, NT at 94, end 118.
    const qsizetype domainOffset = kType3HeaderSize;
    const qsizetype userOffset = domainOffset + domainBytes.size();
    const qsizetype workstationOffset = userOffset + userBytes.size();
    const qsizetype lmOffset = workstationOffset + workstationBytes.size();
    const qsizetype ntOffset = lmOffset + lmField.size();
    const qsizetype end = ntOffset + ntResponse.size();

    QByteArray message = kSignature;
    appendUInt32(message, 3);
    appendBuffer(message, lmField.size(), lmOffset);
    appendBuffer(message, ntResponse.size(), ntOffset);
    appendBuffer(message, domainBytes.size(), domainOffset);
    appendBuffer(message, userBytes.size(), userOffset);
    appendBuffer(message, workstationBytes.size(), workstationOffset);
    appendBuffer(message, 0, end); // session key
    appendUInt32(message, kType3Flags);
    message += domainBytes + userBytes + workstationBytes + lmField + ntResponse;
    return TEncryption::Base64Encode(message);
}

QByteArray TNTLM::LmResponse(const QString &password, const QByteArray &challenge)
{
    static const QByteArray magic("KGS!@#$%");
    // The upper-cased Latin-1 password is cut or zero-padded to 14 bytes; its two 7-byte halves
    // each encrypt the fixed text, giving the 16-byte hash.
    QByteArray key = password.toUpper().toLatin1().left(14);
    key.resize(14, '\0');
    const QByteArray hash =
        TEncryption::DesEncrypt(key.mid(0, 7), magic) + TEncryption::DesEncrypt(key.mid(7, 7), magic);
    return respond(hash, challenge);
}

QByteArray TNTLM::NtResponse(const QString &password, const QByteArray &challenge)
{
    return respond(TEncryption::MD4(ToUnicode(password)), challenge);
}

QByteArray TNTLM::ToUnicode(const QString &text)
{
    QByteArray out;
    // Each QChar is one UTF-16 code unit of two bytes; characters outside the basic plane stay as
    // their two surrogates.
    out.reserve(text.size() * 2);
    for (const QChar c : text)
        appendUInt16(out, c.unicode());
    return out;
}
