#include "FeeFilter.h"

#include "MessageTexts.h"
#include "ObjectId.h"
#include "StrictInteger.h"
#include "StringUtils.h"

#include <algorithm>

namespace {

constexpr QChar NameValueSeparator = u'=';

std::unique_ptr<TFilterInfoList> &filterListSlot()
{
    static std::unique_ptr<TFilterInfoList> list;
    return list;
}

} // namespace

TFilterInfo::TFilterInfo()
    : Id(NextObjectId())
    , Name(MessageText(QStringLiteral("FILTER_Unknown")))
{
}

TFilterInfo::TFilterInfo(const QString &name, const QStringList &codes)
    : Id(NextObjectId())
    , Name(name)
{
    SetCodes(codes);
}

void TFilterInfo::SetCodes(const QStringList &codes)
{
    m_codes.clear();
    const auto before = [](const QString &a, const QString &b) { return AnsiCompareText(a, b) < 0; };
    for (const QString &entry : codes) {
        const auto place = std::lower_bound(m_codes.begin(), m_codes.end(), entry, before);
        if (place == m_codes.end() || AnsiCompareText(*place, entry) != 0)
            m_codes.insert(place, entry);
    }
    // A fee ID listed twice counts with the mark of its first entry.
    AlwaysSelected = std::any_of(m_codes.cbegin(), m_codes.cend(), [this](const QString &entry) {
        const int first = IndexOfCode(entry.section(NameValueSeparator, 0, 0));
        return first >= 0 && CodeMark(first) == 1;
    });
}

int TFilterInfo::IndexOfCode(const QString &feeId) const
{
    for (int index = 0; index < m_codes.size(); ++index) {
        if (m_codes.at(index).contains(NameValueSeparator) && AnsiCompareText(CodeName(index), feeId) == 0)
            return index;
    }
    return -1;
}

QString TFilterInfo::CodeName(int index) const
{
    return m_codes.at(index).section(NameValueSeparator, 0, 0);
}

QString TFilterInfo::CodeValue(int index) const
{
    const QString &entry = m_codes.at(index);
    const qsizetype separator = entry.indexOf(NameValueSeparator);
    return separator < 0 ? QString() : entry.mid(separator + 1);
}

int TFilterInfo::CodeMark(int index) const
{
    return ParseStrictInteger(CodeValue(index)).value_or(0);
}

TFilterInfoList &FilterList()
{
    Q_ASSERT(filterListSlot());
    return *filterListSlot();
}

bool HasFilterList()
{
    return filterListSlot() != nullptr;
}

void CreateFilterList()
{
    filterListSlot() = std::make_unique<TFilterInfoList>();
}

void FreeFilterList()
{
    filterListSlot().reset();
}

int FilterIndexById(int id)
{
    if (!HasFilterList())
        return -1;
    const TFilterInfoList &list = FilterList();
    const auto found = std::find_if(list.cbegin(), list.cend(), [id](const auto &filter) { return filter->Id == id; });
    return found == list.cend() ? -1 : int(found - list.cbegin());
}
