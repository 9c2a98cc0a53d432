#pragma once

#include <QString>

// `source` with every occurrence of `pattern` (case counts) replaced by
// `replacement`, scanning left to right; inserted text is not scanned again.
// An empty pattern occurs nowhere.
QString ReplaceAllText(const QString &source, const QString &pattern, const QString &replacement);
