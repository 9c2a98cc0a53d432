#pragma once

#include <QString>

// A name from an update definition that stays inside the folder it is put
// in: no "/", "\" or ":", and neither "." nor "..". Every path built from an
// item id or a package file name is checked with it.
bool IsPlainFileName(const QString &name);
