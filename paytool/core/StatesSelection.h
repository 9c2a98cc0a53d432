#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TPayment;
class TTemplate;

// The designated states page of a payment as a value: the lines of the
// states box ("DE Germany", a dual group as one line "CH/LI
// Switzerland/Liechtenstein"), which of them are checked, and whether "All
// States" or "Selected States" is chosen.
class TStatesSelection
{
public:
    TStatesSelection() = default;
    TStatesSelection(QStringList lines, QList<bool> checked, bool allStates);

    // "All States": every line checked.
    static TStatesSelection AllOf(const QStringList &lines);
    // "Selected States" before any line is checked.
    static TStatesSelection NoneOf(const QStringList &lines);
    // The selected states of `payment` as "Selected States" on `lines`; a
    // state's line is its dual group in `batchTemplate`, else its code, and
    // a group is checked when any of its members is selected.
    static TStatesSelection OfPayment(const TPayment &payment, const TTemplate &batchTemplate,
                                      const QStringList &lines);

    const QStringList &Lines() const { return m_lines; }
    bool AllStates() const { return m_allStates; }
    bool Checked(int line) const;
    int CheckedCount() const;
    // The line named `name` ("CH", "CH/LI"), -1 when none.
    int LineIndex(const QString &name) const;

    // Every state of `payment` that has a line takes that line's check.
    void WriteInto(TPayment &payment, const TTemplate &batchTemplate) const;

    bool operator==(const TStatesSelection &other) const = default;

private:
    QStringList m_lines;
    QList<bool> m_checked;
    bool m_allStates = true;
};
