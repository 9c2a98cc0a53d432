/*
 * Holds the states page as lines plus one check flag per line. OfPayment reads a payment's state
 * selections into the flags and WriteInto writes them back. Both match a state to a line by
 * comparing StateLineName with the line's first word.
 */
#include "StatesSelection.h"

#include "FeeSelection.h"
#include "Payment.h"
#include "StateData.h"

#include <algorithm>
#include <utility>

TStatesSelection::TStatesSelection(QStringList lines, QList<bool> checked, bool allStates)
    : m_lines(std::move(lines)), m_checked(std::move(checked)), m_allStates(allStates)
{
    // Pads or trims the flags to one per line, with new flags unchecked, so any index LineIndex
    // returns is valid for m_checked.
    m_checked.resize(m_lines.size(), false);
}

TStatesSelection TStatesSelection::AllOf(const QStringList &lines)
{
    return {lines, QList<bool>(lines.size(), true), true};
}

TStatesSelection TStatesSelection::NoneOf(const QStringList &lines)
{
    return {lines, QList<bool>(lines.size(), false), false};
}

TStatesSelection TStatesSelection::OfPayment(const TPayment &payment, const TTemplate &batchTemplate,
                                             const QStringList &lines)
{
    TStatesSelection selection = NoneOf(lines);
    for (const auto &state : payment.States) {
        // Several members of a dual group share one line. Once any selected member checks it, the
        // line stays checked, since nothing here resets it to false.
        const int line = selection.LineIndex(StateLineName(batchTemplate, *state));
        if (line >= 0 && state->Selected)
            selection.m_checked[line] = true;
    }
    return selection;
}

bool TStatesSelection::Checked(int line) const
{
    // Out-of-range lines, including -1 from LineIndex, read as unchecked.
    return line >= 0 && line < m_checked.size() && m_checked[line];
}

int TStatesSelection::CheckedCount() const
{
    return int(std::count(m_checked.cbegin(), m_checked.cend(), true));
}

int TStatesSelection::LineIndex(const QString &name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // Only the text before the first space counts, compared with case: the line "CH/LI
        // Switzerland/Liechtenstein" matches "CH/LI".
        if (m_lines[i].section(QLatin1Char(' '), 0, 0) == name)
            return i;
    }
    return -1;
}

void TStatesSelection::WriteInto(TPayment &payment, const TTemplate &batchTemplate) const
{
    for (const auto &state : payment.States) {
        const int line = LineIndex(StateLineName(batchTemplate, *state));
        // Every member of a group line takes the same check; states without a line keep their own
        // selection.
        if (line >= 0)
            state->Selected = m_checked[line];
    }
}
