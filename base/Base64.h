#pragma once

#include <QIODevice>
#include <QString>

// Base64 of texts and streams. A text stands for its Windows-1252 bytes, so
// that values stored by the older programs read back unchanged.

// The Base64 text of the Windows-1252 bytes of `text`; empty for an empty text.
QString StrToBase64(const QString &text);

// The text whose Windows-1252 bytes `base64` encodes; empty for an empty text.
// Raises "Uneven size in DecodeToStream." for a text not in groups of four.
QString Base64ToStr(const QString &base64);

// Every byte left in the stream, encoded.
QString StreamToBase64(QIODevice &stream);

// Decodes `base64` into the stream at its current position.
void Base64ToStream(const QString &base64, QIODevice &stream);
