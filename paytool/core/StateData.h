#pragma once

#include <QString>

// One state that a designation fee can cover.
class TStateData
{
public:
    TStateData() = default;
    TStateData(bool selected, const QString &code, const QString &name, const QString &nameDe,
               const QString &nameFr, const QString &dualCode);

    // The name in the display language, marked when its translation is missing.
    QString DisplayName() const;

    bool Selected = false;
    QString Code;
    QString Name;
    QString NameDe;
    QString NameFr;
    // The code of the dual group the state belongs to, empty when none.
    QString DualCode;
};
