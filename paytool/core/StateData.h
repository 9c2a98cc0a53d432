#pragma once

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

// The texts of a state, the same in every payment built on one template:
// held implicitly shared, copied when one of them changes.
class TStateText : public QSharedData
{
public:
    QString Code;
    QString Name;
    QString NameDe;
    QString NameFr;
    QString DualCode;
};

// One state that a designation fee can cover. A payment changes only its
// selection; the texts are shared with the template's state.
class TStateData
{
public:
    TStateData();
    TStateData(bool selected, const QString &code, const QString &name, const QString &nameDe,
               const QString &nameFr, const QString &dualCode);

    // The name in the display language, marked when its translation is missing.
    QString DisplayName() const;

    const QString &Code() const { return m_text->Code; }
    void SetCode(const QString &code);
    const QString &Name() const { return m_text->Name; }
    void SetName(const QString &name);
    const QString &NameDe() const { return m_text->NameDe; }
    void SetNameDe(const QString &name);
    const QString &NameFr() const { return m_text->NameFr; }
    void SetNameFr(const QString &name);
    // The code of the dual group the state belongs to, empty when none.
    const QString &DualCode() const { return m_text->DualCode; }
    void SetDualCode(const QString &code);

    // Whether both states hold the same texts object: for tests of the sharing.
    bool SharesTextWith(const TStateData &other) const { return m_text == other.m_text; }

    bool Selected = false;

private:
    void setText(QString TStateText::*field, const QString &value);

    QSharedDataPointer<TStateText> m_text;
};
