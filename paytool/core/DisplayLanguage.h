#pragma once

#include <QString>

// How records show their texts in the display language (the translation
// layer's MLCurrentLanguage: 2 English, 3 German, 5 French).
namespace DisplayLanguage {

constexpr int English = 2;
constexpr int German = 3;
constexpr int French = 5;

// Picks the text for `language`; a missing German or French text falls back
// to the English one, marked as untranslated: blanks become "_", or a
// leading "_" when it has none ("United_Kingdom", "_Monaco").
QString Pick(int language, const QString &english, const QString &german, const QString &french);

} // namespace DisplayLanguage
