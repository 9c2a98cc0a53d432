/*
 * Converts between texts and Base64 by way of Windows-1252 bytes, and between streams and Base64
 * directly, through the MIME encoder and decoder; empty texts short-circuit to an empty result.
 */
#include "Base64.h"

#include "Windows1252.h"
#include "DecoderMIME.h"
#include "EncoderMIME.h"

QString StrToBase64(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return TEncoderMIME().EncodeBytes(Windows1252::encode(text));
}

QString Base64ToStr(const QString &base64)
{
    if (base64.isEmpty())
        return QString();
    return Windows1252::decode(TDecoderMIME().DecodeBytes(base64));
}

QString StreamToBase64(QIODevice &stream)
{
    return TEncoderMIME().Encode(stream, TEncoderMIME::AllBytes);
}

void Base64ToStream(const QString &base64, QIODevice &stream)
{
    TDecoderMIME().DecodeToStream(base64, stream);
}
