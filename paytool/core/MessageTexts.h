#pragma once

#include <QString>
#include <QStringList>

// The table of message texts that every window and list of the payment tool
// shows (never the literals). Each text has a key and an English default; the
// key is the English text itself except for "FILTER_Unknown" (default
// "Unknown") and "Templates have been updated successfully." (default "The
// templates have been updated successfully.").
constexpr int MessageTextCount = 162;

// Fills every text, in the table's order, with its translation (its default
// while translation is off).
void LoadMessageTexts();

// Forgets the loaded texts (at program end).
void ClearMessageTexts();

// The loaded text of `key`; before loading, its default.
QString MessageText(const QString &key);

// MessageText(key) with its first "%s" replaced by `value`.
QString MessageTextWith(const QString &key, const QString &value);

// MessageText(key) with its "%s" and "%d" marks replaced by `values`, in order.
QString MessageTextArgs(const QString &key, const QStringList &values);

// The keys in the table's order, and the default of one key ("" when unknown).
QStringList MessageTextKeys();
QString MessageTextDefault(const QString &key);
