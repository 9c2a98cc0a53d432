#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Protects short secrets (the stored proxy password) that live in settings
// files every program of this installation reads. A protected block is
// AES-256-GCM with a fresh random nonce, keyed by a 32-byte key file (mode
// 0600) in the shared config folder, and starts with a short magic so that it
// can be told from a value stored in the clear.
namespace DataProtection {

// The key file in the shared config folder ("Brenvik Tool/config").
QString defaultKeyFile();

// True when `bytes` start like a protected block.
bool isProtectedBlock(const QByteArray &bytes);

// Protects `plain` under the key in `keyFile`, which is made on first use.
// Empty when the key cannot be had or the cipher fails.
std::optional<QByteArray> protect(const QByteArray &plain, const QString &keyFile = defaultKeyFile());

// Opens a block made by protect(). Empty when `block` is not a protected block,
// when the key is missing or when the block was altered (its tag is checked).
std::optional<QByteArray> unprotect(const QByteArray &block, const QString &keyFile = defaultKeyFile());

// A secret as settings files store it: the standard Base64 (no line breaks)
// of its protected block. Empty when it cannot be protected.
std::optional<QString> storeSecret(const QString &secret, const QString &keyFile = defaultKeyFile());

// The secret a stored value holds: the Base64 of a protected block (opened),
// or of the secret itself in the older plain form (Windows-1252 bytes). A
// block that does not open and a value that is not Base64 give an empty
// secret, never garbage.
QString readStoredSecret(const QString &stored, const QString &keyFile = defaultKeyFile());

} // namespace DataProtection
