#pragma once

#include "FeeData.h"
#include "ObjectBlock.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The fees of a template or payment, in list order, owned by the list, with
// an index that finds a fee by its fee ID without regard to case.
class TSyncFeeList
{
public:
    using Compare = std::function<int(const TFeeData &, const TFeeData &)>;

    TSyncFeeList() = default;
    TSyncFeeList(const TSyncFeeList &) = delete;
    TSyncFeeList &operator=(const TSyncFeeList &) = delete;
    ~TSyncFeeList();

    // Appends `fee` and answers its position; nullptr gives -1. A fee whose
    // ID is in the index already is kept in the list but not indexed again.
    int Add(std::unique_ptr<TFeeData> fee);
    void Clear();
    int Count() const { return int(m_fees.size()); }
    // The fee at `index`; raises EListError outside 0..Count-1.
    TFeeData *Items(int index) const
    {
        if (index < 0 || index >= Count())
            raiseIndexError(index);
        return m_fees[size_t(index)].get();
    }
    void Delete(int index);

    TFeeData *FindByFeeId(const QString &feeId) const;

    // Reorders the list ('A' ascending, any other order descending); the
    // index keeps its order by fee ID.
    void Sort(const Compare &compare, QChar order);

    // Gives `fee`'s index entry its current fee ID. When another fee has that
    // ID already, FindByFeeId keeps finding the other one.
    void Reindex(const TFeeData *fee);

    // `name`, or `name` followed by one letter of "eabcdfghijklmnopqrstuvwxyz",
    // so that no other fee of the list has it as ID. Raises EAbort when every
    // candidate is taken.
    QString MakeUniqueFeeId(const QString &name, const TFeeData *fee) const;

    // Replaces the contents by copies of `source`'s fees, which share their
    // definitions with them (see TFeeData).
    void AssignFrom(const TSyncFeeList &source);

private:
    // An entry's key is its fee's ID: every change of an ID is reindexed.
    using IndexEntry = TFeeData *;

    [[noreturn]] static void raiseIndexError(int index);
    std::vector<IndexEntry>::const_iterator FindKey(const QString &feeId) const;
    // Indexes the fees copied from `source` in the order of its index, when
    // that order is the one the copies need: every fee by ID, fees of one
    // ID in list order. False, with the index empty, when it is not.
    bool CopyIndexOf(const TSyncFeeList &source);
    // The list positions of the index's fees in index order when that is
    // the index a copy needs (see CopyIndexOf), else nullptr. Every payment
    // of a batch is a copy of its template's fees, so this is worked out at
    // the first copy and kept until the list or an ID in it changes.
    const std::vector<size_t> *CopyOrder() const;
    std::optional<std::vector<size_t>> MakeCopyOrder() const;
    void ForgetCopyOrder() { m_copyOrder.reset(); }

    // The copies that AssignFrom makes, side by side; before the list, which
    // may hold them, so that it is destroyed after it.
    TObjectBlock<TFeeData> m_block;
    std::vector<TBlockPtr<TFeeData>> m_fees;
    std::vector<IndexEntry> m_index;
    // Worked out when asked for (none: not yet); one pointer in the fee
    // list of every payment.
    mutable std::unique_ptr<const std::optional<std::vector<size_t>>> m_copyOrder;
};

// The position of the fee with object id `id`, -1 when none.
int FeeIndexOfId(const TSyncFeeList &list, int id);
// True when a selected fee of the list has `feeCode`.
bool HasSelectedFeeCode(const TSyncFeeList &list, int feeCode);
