#pragma once

#include <QString>

// A name from an update definition that stays inside the folder it is put
// in: no "/", "\" or ":", no control character, and neither "." nor "..".
// Every path built from an item id or a package file name is checked with it.
bool IsPlainFileName(const QString &name);

// An item id names the item's files, so it must be a plain file name that is
// not empty. It is checked before any path is built from it.
bool IsPlainItemId(const QString &id);
