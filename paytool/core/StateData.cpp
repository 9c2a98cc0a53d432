#include "StateData.h"

#include "DisplayLanguage.h"
#include "MLTranslate.h"

TStateData::TStateData(bool selected, const QString &code, const QString &name, const QString &nameDe,
                       const QString &nameFr, const QString &dualCode)
    : Selected(selected), Code(code), Name(name), NameDe(nameDe), NameFr(nameFr), DualCode(dualCode)
{
}

QString TStateData::DisplayName() const
{
    return DisplayLanguage::Pick(MLCurrentLanguage, Name, NameDe, NameFr);
}
