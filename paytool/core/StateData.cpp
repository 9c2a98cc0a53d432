/*
 * Builds state records whose texts live in one implicitly shared TStateText, so copies share the
 * texts until a setter really changes a value. DisplayName picks among the three name languages by
 * the current translation language.
 */
#include "StateData.h"

#include "DisplayLanguage.h"
#include "MLTranslate.h"

// Even a default state gets its own texts object, so m_text is never null for the inline getters.
TStateData::TStateData() : m_text(new TStateText) {}

TStateData::TStateData(bool selected, const QString &code, const QString &name, const QString &nameDe,
                       const QString &nameFr, const QString &dualCode)
    : Selected(selected), m_text(new TStateText)
{
    m_text->Code = code;
    m_text->Name = name;
    m_text->NameDe = nameDe;
    m_text->NameFr = nameFr;
    m_text->DualCode = dualCode;
}

QString TStateData::DisplayName() const
{
    return DisplayLanguage::Pick(MLCurrentLanguage, Name(), NameDe(), NameFr());
}

void TStateData::setText(QString TStateText::*field, const QString &value)
{
    // Reads through constData first, because the non-const data() detaches and would copy the
    // shared texts even when the value is unchanged.
    if (m_text.constData()->*field != value)
        m_text.data()->*field = value;
}

void TStateData::SetCode(const QString &code)
{
    setText(&TStateText::Code, code);
}

void TStateData::SetName(const QString &name)
{
    setText(&TStateText::Name, name);
}

void TStateData::SetNameDe(const QString &name)
{
    setText(&TStateText::NameDe, name);
}

void TStateData::SetNameFr(const QString &name)
{
    setText(&TStateText::NameFr, name);
}

void TStateData::SetDualCode(const QString &code)
{
    setText(&TStateText::DualCode, code);
}
