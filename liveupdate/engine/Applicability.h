#pragma once

#include "LUlib.h"
#include "Versions.h"

#include <QStringList>

// Which offered items concern this installation, and how a definition
// records installed state (its version level).

// `code` is a key of [Countries] (case ignored).
bool IsCountry(const QStringList &countries, const QString &code);

// An item without mapping names applies. Otherwise, for each name length that
// occurs among its names (2: country, 6: form code, 10: form version), at
// least one name of that length must match this installation.
bool IsItemApplicable(const QStringList &countries, const Te3FormList &forms, TUpdateObject &item);

// Frees and removes every item that does not apply.
void RemoveNotApplicable(TUpdateItemList &items, const QStringList &countries, const Te3FormList &forms);

// 1 or 2: levels from 2 up behave alike, as do those up to 1.
// The definition's "version" attribute when it is a number, else derived from
// the items: a dotted program version with a file name means level 1.
int DeriveVersionLevel(TUpdateItemList &items);
int GetVersionLevel(xmlNodePtr root, TUpdateItemList &items);
