#include "SyncFeeList.h"

#include "EListError.h"
#include "Exceptions.h"
#include "SortObjectList.h"

#include <algorithm>
#include <functional>

namespace {

const QString UniqueIdLetters = QStringLiteral("eabcdfghijklmnopqrstuvwxyz");

int compareKeys(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

bool keyBefore(const TFeeData *entry, const QString &key)
{
    return compareKeys(entry->FeeId(), key) < 0;
}

} // namespace

TSyncFeeList::~TSyncFeeList() = default;

int TSyncFeeList::Add(std::unique_ptr<TFeeData> fee)
{
    if (!fee)
        return -1;
    ForgetCopyOrder();
    TFeeData *added = fee.get();
    m_fees.push_back(std::move(fee));
    const auto at = std::lower_bound(m_index.begin(), m_index.end(), added->FeeId(), keyBefore);
    if (at == m_index.end() || compareKeys((*at)->FeeId(), added->FeeId()) != 0)
        m_index.insert(at, added);
    added->Owner = this;
    return Count() - 1;
}

void TSyncFeeList::Clear()
{
    ForgetCopyOrder();
    m_index.clear();
    m_fees.clear();
    m_block.Reset(0);
}

void TSyncFeeList::raiseIndexError(int index)
{
    throw EListError(index);
}

void TSyncFeeList::Delete(int index)
{
    const TFeeData *fee = Items(index);
    ForgetCopyOrder();
    // By the object, not its ID: IDs set later need not be unique, and the
    // entry must never outlive the fee it points at.
    std::erase(m_index, fee);
    m_fees.erase(m_fees.begin() + index);
}

std::vector<TSyncFeeList::IndexEntry>::const_iterator TSyncFeeList::FindKey(const QString &feeId) const
{
    const auto at = std::lower_bound(m_index.begin(), m_index.end(), feeId, keyBefore);
    return at != m_index.end() && compareKeys((*at)->FeeId(), feeId) == 0 ? at : m_index.end();
}

TFeeData *TSyncFeeList::FindByFeeId(const QString &feeId) const
{
    const auto at = FindKey(feeId);
    return at == m_index.end() ? nullptr : *at;
}

void TSyncFeeList::Sort(const Compare &compare, QChar order)
{
    ForgetCopyOrder();
    SortObjectList(m_fees, 0, Count() - 1, compare, order);
}

void TSyncFeeList::Reindex(const TFeeData *fee)
{
    ForgetCopyOrder();
    const auto entry = std::find(m_index.begin(), m_index.end(), fee);
    if (entry == m_index.end())
        return;
    const IndexEntry moved = *entry;
    m_index.erase(entry);
    // After the entries of the same ID: a fee indexed under it first stays
    // the one that FindByFeeId finds.
    const auto at = std::upper_bound(m_index.begin(), m_index.end(), fee->FeeId(),
                                     [](const QString &key, const TFeeData *e) { return compareKeys(key, e->FeeId()) < 0; });
    m_index.insert(at, moved);
}

QString TSyncFeeList::MakeUniqueFeeId(const QString &name, const TFeeData *fee) const
{
    const auto takenByOther = [this, fee](const QString &candidate) {
        return std::any_of(m_fees.begin(), m_fees.end(), [&](const TBlockPtr<TFeeData> &other) {
            return other.get() != fee && compareKeys(other->FeeId(), candidate) == 0;
        });
    };
    QString candidate = name;
    for (const QChar letter : UniqueIdLetters) {
        if (!takenByOther(candidate))
            return candidate;
        candidate = name + letter;
    }
    if (takenByOther(candidate))
        throw EAbort();
    return candidate;
}

void TSyncFeeList::AssignFrom(const TSyncFeeList &source)
{
    Clear();
    // Every payment of a batch is such a copy of its template's fees. Added
    // one by one, each copy would get its entry under its ID after those of
    // the same ID; the index is built so at the end, taken over from the
    // source's when that is the same order, else in one sort.
    m_block.Reset(source.m_fees.size());
    m_fees.reserve(source.m_fees.size());
    for (const TBlockPtr<TFeeData> &from : source.m_fees) {
        m_fees.push_back(m_block.Make());
        TFeeData *added = m_fees.back().get();
        added->Owner = this;
        added->Assign(*from);
    }
    if (CopyIndexOf(source))
        return;
    m_index.clear();
    for (const TBlockPtr<TFeeData> &fee : m_fees)
        m_index.push_back(fee.get());
    std::stable_sort(m_index.begin(), m_index.end(),
                     [](const TFeeData *a, const TFeeData *b) { return compareKeys(a->FeeId(), b->FeeId()) < 0; });
}

bool TSyncFeeList::CopyIndexOf(const TSyncFeeList &source)
{
    const std::vector<size_t> *order = source.CopyOrder();
    if (!order || order->size() != m_fees.size())
        return false;
    m_index.reserve(order->size());
    for (const size_t at : *order)
        m_index.push_back(m_fees[at].get());
    return true;
}

const std::vector<size_t> *TSyncFeeList::CopyOrder() const
{
    if (!m_copyOrder)
        m_copyOrder = std::make_unique<const std::optional<std::vector<size_t>>>(MakeCopyOrder());
    return *m_copyOrder ? &**m_copyOrder : nullptr;
}

std::optional<std::vector<size_t>> TSyncFeeList::MakeCopyOrder() const
{
    const size_t count = m_fees.size();
    // A fee left out of the index, or one without ID (its copy makes one
    // of its own), gives the copies another index than this one.
    if (m_index.size() != count)
        return std::nullopt;
    std::vector<std::pair<const TFeeData *, size_t>> positions;
    positions.reserve(count);
    for (size_t at = 0; at < count; ++at) {
        if (m_fees[at]->FeeId().isEmpty())
            return std::nullopt;
        positions.emplace_back(m_fees[at].get(), at);
    }
    const auto byFee = [](const std::pair<const TFeeData *, size_t> &a, const std::pair<const TFeeData *, size_t> &b) {
        return std::less<const TFeeData *>()(a.first, b.first);
    };
    std::sort(positions.begin(), positions.end(), byFee);
    std::vector<size_t> order;
    order.reserve(count);
    for (const TFeeData *entry : m_index) {
        const auto found = std::lower_bound(positions.begin(), positions.end(), std::make_pair(entry, size_t(0)), byFee);
        if (found == positions.end() || found->first != entry)
            return std::nullopt;
        if (!order.empty()) {
            const int sequence = compareKeys(m_fees[order.back()]->FeeId(), entry->FeeId());
            if (sequence > 0 || (sequence == 0 && order.back() > found->second))
                return std::nullopt;
        }
        order.push_back(found->second);
    }
    return order;
}

int FeeIndexOfId(const TSyncFeeList &list, int id)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Id == id)
            return i;
    }
    return -1;
}

bool HasSelectedFeeCode(const TSyncFeeList &list, int feeCode)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TFeeData *fee = list.Items(i);
        if (fee->Selected() && fee->FeeCode() == feeCode)
            return true;
    }
    return false;
}
