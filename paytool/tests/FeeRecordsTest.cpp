/*
 * Tests the fee record TFeeData, the fee list TSyncFeeList and the record comparison functions.
 * The list owns its fees and indexes them by fee ID without regard to case. A fee added to a list
 * gets an ID made from its three-digit code, with a letter added when that ID is taken, and the
 * index follows SetFeeId, Delete, Sort, Clear and AssignFrom. Several tests compare a copy made by
 * AssignFrom with fees added one by one, because each payment is a copy of its template's list.
 * Names that depend on the language are checked under a scope that sets MLCurrentLanguage.
 */
#include "DisplayLanguage.h"
#include "MLTranslate.h"
#include "FeeData.h"
#include "ObjectId.h"
#include "RecordComparisons.h"
#include "StateData.h"
#include "SyncFeeList.h"

#include "EListError.h"
#include "Exceptions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

Currency money(const char *text)
{
    // Test amounts are written with '.' as the decimal separator, and value() assumes the text
    // parses.
    return Currency::Parse(QString::fromLatin1(text), u'.').value();
}

// Adds a fee of `code` without an ID of its own, as the template reader does.
TFeeData *addFee(TSyncFeeList &list, int code, const char *amount = "0")
{
    // The fee joins the list before its code is set, so the ID derived from the code is made
    // unique within that list.
    auto fee = std::make_unique<TFeeData>();
    TFeeData *added = fee.get();
    list.Add(std::move(fee));
    added->SetFeeCode(code);
    added->SetAmount(money(amount));
    return added;
}

class DisplayLanguageScope
{
public:
    explicit DisplayLanguageScope(int language) { MLCurrentLanguage = quint8(language); }
    // Resets to English, not to the language active before the scope, so every test must start in
    // English.
    ~DisplayLanguageScope() { MLCurrentLanguage = DisplayLanguage::English; }
};

} // namespace

TEST(FeeData, SelectingGivesTheDefaultQuantityAndClearingResets)
{
    TFeeData fee;
    fee.SetAmount(money("12.5"));
    fee.SetDefaultQuantity(7);
    fee.SetSelected(true);
    // Selecting fills in the default quantity, so the total is 12.5 × 7 = 87.5.
    EXPECT_EQ(fee.Quantity, 7);
    EXPECT_EQ(fee.Total, money("87.5"));
    fee.Quantity = 3;
    // Selecting again keeps a quantity already set: 12.5 × 3 = 37.5.
    fee.SetSelected(true);
    EXPECT_EQ(fee.Quantity, 3);
    EXPECT_EQ(fee.Total, money("37.5"));
    fee.SetSelected(false);
    EXPECT_EQ(fee.Quantity, 0);
    EXPECT_EQ(fee.Total, Currency());
}

TEST(FeeData, ReductionFeesAlwaysHoldANegativeAmount)
{
    TFeeData fee;
    fee.SetReductionType(true);
    fee.SetAmount(money("50"));
    // A reduction fee stores the negative of any amount it is given; once the type is cleared,
    // amounts are stored as absolute values, so -3 becomes 3.
    EXPECT_EQ(fee.Amount(), money("-50"));
    fee.SetSelected(true);
    EXPECT_EQ(fee.Total, money("-50"));
    fee.SetReductionType(false);
    EXPECT_EQ(fee.Amount(), money("50"));
    fee.SetAmount(money("-3"));
    EXPECT_EQ(fee.Amount(), money("3"));
}

TEST(FeeData, CodeTextAndIds)
{
    TFeeData fee;
    // The code text is padded with zeros to three digits, and wider codes are shown in full.
    EXPECT_EQ(fee.FeeCodeText(), QStringLiteral("000"));
    fee.SetFeeCode(5);
    EXPECT_EQ(fee.FeeCodeText(), QStringLiteral("005"));
    EXPECT_EQ(fee.FeeId(), QStringLiteral("005"));
    fee.SetFeeCode(1234);
    EXPECT_EQ(fee.FeeCodeText(), QStringLiteral("1234"));
    // The fee ID is taken from the first code set and stays when the code changes.
    EXPECT_EQ(fee.FeeId(), QStringLiteral("005")) << "an existing ID stays";

    const int before = NextObjectId();
    TFeeData later;
    EXPECT_GT(later.Id, before);
}

TEST(FeeData, AssignCopiesEverythingButTheDefaultAmount)
{
    TFeeData source;
    source.SetFeeCode(33);
    source.SetFeeId(QStringLiteral("033a"));
    source.SetText(QStringLiteral("Renewal fee"));
    source.SetTextDe(QStringLiteral("Jahresgebühr"));
    source.SetTextFr(QStringLiteral("Taxe annuelle"));
    source.SetReductionType(true);
    source.SetAmount(money("40"));
    source.Reduction = money("25");
    source.SetDefaultQuantity(2);
    source.SetSelected(true);
    source.SetReadOnly(true);
    source.FilterMark = 1;
    source.SetDualSelected(true);
    source.SetDefaultAmount(money("99"));

    TFeeData copy;
    // The copy also takes the source's object Id, so it counts as the same fee and not as a new
    // one; only DefaultAmount stays at zero.
    copy.Assign(source);
    EXPECT_TRUE(copy.Selected());
    EXPECT_EQ(copy.FeeId(), QStringLiteral("033a"));
    EXPECT_EQ(copy.FeeCode(), 33);
    EXPECT_EQ(copy.TextDe(), source.TextDe());
    EXPECT_EQ(copy.Amount(), money("-40"));
    EXPECT_TRUE(copy.ReductionType());
    EXPECT_EQ(copy.Reduction, money("25"));
    EXPECT_EQ(copy.Quantity, 2);
    EXPECT_EQ(copy.Total, money("-60"));
    EXPECT_EQ(copy.Id, source.Id);
    EXPECT_TRUE(copy.ReadOnly());
    EXPECT_EQ(copy.FilterMark, 1);
    EXPECT_EQ(copy.DefaultQuantity(), 2);
    EXPECT_TRUE(copy.DualSelected());
    EXPECT_EQ(copy.DefaultAmount(), Currency());
}

TEST(FeeData, MissingTranslationsAreMarked)
{
    struct Case {
        int language;
        const char *english;
        const char *german;
        const char *french;
        const char *shown;
    };
    // A missing German or French name shows the English one with a mark: "Monaco" becomes
    // "_Monaco" and "United Kingdom" becomes "United_Kingdom". English names never get a mark, and
    // an empty name stays empty.
    const Case cases[] = {
        {DisplayLanguage::German, "United Kingdom", "", "Royaume-Uni", "United_Kingdom"},
        {DisplayLanguage::German, "Monaco", "", "", "_Monaco"},
        {DisplayLanguage::German, "Switzerland", "Schweiz", "Suisse", "Schweiz"},
        {DisplayLanguage::French, "Switzerland", "Schweiz", "Suisse", "Suisse"},
        {DisplayLanguage::French, "Monaco", "", "", "_Monaco"},
        {DisplayLanguage::English, "Monaco", "", "", "Monaco"},
        {DisplayLanguage::German, "", "", "", ""},
    };
    for (const Case &c : cases) {
        // Each case sets its own language, and the scope puts English back before the next case.
        const DisplayLanguageScope scope(c.language);
        const TStateData state(false, QStringLiteral("XX"), QString::fromUtf8(c.english), QString::fromUtf8(c.german),
                               QString::fromUtf8(c.french), QString());
        EXPECT_EQ(state.DisplayName(), QString::fromUtf8(c.shown)) << c.english;
        TFeeData fee;
        fee.SetText(state.Name());
        fee.SetTextDe(state.NameDe());
        fee.SetTextFr(state.NameFr());
        // A fee's Description follows the same rule as the state's DisplayName when given the same
        // three names.
        EXPECT_EQ(fee.Description(), QString::fromUtf8(c.shown)) << c.english;
    }
}

TEST(SyncFeeList, FeesOfOneCodeGetLetteredIds)
{
    TSyncFeeList list;
    EXPECT_EQ(addFee(list, 33)->FeeId(), QStringLiteral("033"));
    // The second fee of code 33 gets the suffix 'e'; later ones go on with a, b and so on.
    EXPECT_EQ(addFee(list, 33)->FeeId(), QStringLiteral("033e"));
    EXPECT_EQ(addFee(list, 33)->FeeId(), QStringLiteral("033a"));
    EXPECT_EQ(addFee(list, 33)->FeeId(), QStringLiteral("033b"));
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("033E")), list.Items(1));
    // The fee that already holds "033" does not clash with itself, so its ID comes back unchanged.
    EXPECT_EQ(list.MakeUniqueFeeId(QStringLiteral("033"), list.Items(0)), QStringLiteral("033"));
}

TEST(SyncFeeList, TheCandidatesOfOneCodeRunOutSilently)
{
    TSyncFeeList list;
    QStringList ids;
    // The base ID plus 26 suffix letters gives 27 distinct IDs; the 28th fee of the code throws
    // EAbort.
    for (int i = 0; i < 27; ++i)
        ids.append(addFee(list, 7)->FeeId());
    EXPECT_EQ(ids.first(), QStringLiteral("007"));
    EXPECT_EQ(ids.last(), QStringLiteral("007z"));
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 27);
    EXPECT_THROW(addFee(list, 7), EAbort);
}

TEST(SyncFeeList, DeleteRemovesTheIndexEntryOfThatFee)
{
    for (const int deleted : {0, 1}) {
        TSyncFeeList list;
        TFeeData *first = addFee(list, 33);
        TFeeData *second = addFee(list, 34);
        // SetFeeId makes no ID unique, so both fees hold 033 and 034 is no longer found.
        second->SetFeeId(QStringLiteral("033")); // IDs set later need not be unique
        TFeeData *kept = deleted == 0 ? second : first;
        list.Delete(deleted);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list.FindByFeeId(QStringLiteral("033")), kept) << "deleted " << deleted;
        EXPECT_EQ(list.FindByFeeId(QStringLiteral("034")), nullptr);
    }
}

TEST(SyncFeeList, IndexFollowsIdChangesAndSurvivesSorting)
{
    TSyncFeeList list;
    TFeeData *a = addFee(list, 1, "30");
    TFeeData *b = addFee(list, 2, "10");
    TFeeData *c = addFee(list, 3, "20");
    // Changing the ID moves the index entry: "x1" finds the fee and the old "002" finds nothing.
    b->SetFeeId(QStringLiteral("X1"));
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("x1")), b);
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("002")), nullptr);

    // Ascending by amount gives 10, 20, 30, that is b, c, a; 'D' reverses it. The index still
    // finds fees after sorting, and FeeIndexOfId gives positions by object Id.
    list.Sort(CompareFeeAmount, u'A');
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(list.Items(1), c);
    EXPECT_EQ(list.Items(2), a);
    list.Sort(CompareFeeAmount, u'D');
    EXPECT_EQ(list.Items(0), a);
    EXPECT_EQ(list.Items(2), b);
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("003")), c);
    EXPECT_EQ(FeeIndexOfId(list, c->Id), 1);
    EXPECT_EQ(FeeIndexOfId(list, -5), -1);

    EXPECT_FALSE(HasSelectedFeeCode(list, 3));
    c->SetSelected(true);
    EXPECT_TRUE(HasSelectedFeeCode(list, 3));
    // Index 3 is past the end of three fees; out-of-range reads and deletes throw EListError,
    // while adding null returns -1 and adds nothing.
    EXPECT_THROW(list.Items(3), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_EQ(list.Add(nullptr), -1);
}

TEST(SyncFeeList, ADuplicateIdFindsTheFeeThatHadItFirst)
{
    TSyncFeeList list;
    TFeeData *first = addFee(list, 1);
    TFeeData *later = addFee(list, 2);
    TFeeData *third = addFee(list, 3);
    first->SetFeeId(QStringLiteral("X"));
    later->SetFeeId(QStringLiteral("x"));
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("X")), first);
    third->SetFeeId(QStringLiteral("X"));
    // "X", "x" and a later "X" are one key; lookups return the fee that held it first.
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("x")), first);

    // The later fees stay indexed: each is found again under an ID of its own.
    later->SetFeeId(QStringLiteral("Y"));
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("Y")), later);
    list.Delete(0);
    // Once the first holder is deleted, the next fee still indexed under X is found.
    EXPECT_EQ(list.FindByFeeId(QStringLiteral("X")), third);
}

TEST(SyncFeeList, AssignFromCopiesFeesWithTheirIdsIndexed)
{
    TSyncFeeList source;
    addFee(source, 33, "10");
    addFee(source, 33, "20")->SetSelected(true);
    TSyncFeeList copy;
    addFee(copy, 99);
    copy.AssignFrom(source);
    ASSERT_EQ(copy.Count(), 2);
    // AssignFrom drops the copy's own fees and makes new fee objects that keep the source's Ids,
    // selection and totals, with the copy as their Owner.
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("099")), nullptr);
    TFeeData *second = copy.FindByFeeId(QStringLiteral("033e"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, source.Items(1));
    EXPECT_EQ(second->Id, source.Items(1)->Id);
    EXPECT_EQ(second->Owner, &copy);
    EXPECT_TRUE(second->Selected());
    EXPECT_EQ(second->Total, money("20"));
}

// A copy indexes every fee, those of one ID in list order, as adding the
// copies one by one would: also where the source's index left a fee out or
// holds fees of one ID in another order.
TEST(SyncFeeList, AssignFromIndexesAsAddingTheCopiesWould)
{
    TSyncFeeList unindexed;
    for (const char *id : {"b", "a", "B"}) {
        auto fee = std::make_unique<TFeeData>();
        fee->SetFeeId(QString::fromLatin1(id));
        unindexed.Add(std::move(fee));
    }
    TSyncFeeList copy;
    copy.AssignFrom(unindexed);
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("B")), copy.Items(0));
    copy.Items(0)->SetFeeId(QStringLiteral("z"));
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("b")), copy.Items(2)) << "the third copy was indexed too";
    unindexed.Items(0)->SetFeeId(QStringLiteral("z"));
    EXPECT_EQ(unindexed.FindByFeeId(QStringLiteral("b")), nullptr) << "unlike the source's third fee";

    TSyncFeeList reordered;
    TFeeData *lower = addFee(reordered, 1);
    TFeeData *upper = addFee(reordered, 2);
    // X is set first, so the source finds the second fee by "x"; the copy indexes in list order
    // and finds the first fee, code 1, instead.
    upper->SetFeeId(QStringLiteral("X"));
    lower->SetFeeId(QStringLiteral("x"));
    ASSERT_EQ(reordered.FindByFeeId(QStringLiteral("x")), upper) << "indexed under the ID first";
    TSyncFeeList reorderedCopy;
    reorderedCopy.AssignFrom(reordered);
    EXPECT_EQ(reorderedCopy.FindByFeeId(QStringLiteral("X")), reorderedCopy.Items(0));
    EXPECT_EQ(reorderedCopy.Items(0)->FeeCode(), 1);

    TSyncFeeList plain;
    addFee(plain, 5);
    addFee(plain, 5);
    addFee(plain, 1);
    TSyncFeeList plainCopy;
    plainCopy.AssignFrom(plain);
    for (const char *id : {"005", "005e", "001"})
        EXPECT_EQ(plainCopy.FindByFeeId(QString::fromLatin1(id))->FeeId(), QString::fromLatin1(id));
}

// A copy's fees are made side by side; each lives on as a fee of its own
// through every change of the copy: deleted, sorted, joined by fees made
// alone, copied over again and emptied (an address sanitizer sees any fee
// freed twice or used after its room went).
TEST(SyncFeeList, ACopysFeesLiveOnThroughEveryChangeOfTheCopy)
{
    TSyncFeeList source;
    for (const int code : {3, 1, 2})
        addFee(source, code, "10");
    TSyncFeeList copy;
    copy.AssignFrom(source);
    // Deleting index 1 removes the copy of code 1 from the list and from its index.
    copy.Delete(1);
    addFee(copy, 7, "70");
    // The comparator's sign gives ascending code order, 2, 3, 7, and the fee added alone sorts
    // among the copies.
    copy.Sort([](const TFeeData &a, const TFeeData &b) { return a.FeeCode() - b.FeeCode(); }, u'A');
    std::vector<int> codes;
    for (int i = 0; i < copy.Count(); ++i)
        codes.push_back(copy.Items(i)->FeeCode());
    EXPECT_EQ(codes, (std::vector<int>{2, 3, 7}));
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("007"))->Amount(), money("70"));
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("001")), nullptr);

    // Copying over again drops 007 and brings back the three source fees, whose index still
    // follows later ID changes.
    copy.AssignFrom(source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("001"))->Amount(), money("10"));
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("007")), nullptr);
    copy.Items(2)->SetFeeId(QStringLiteral("X"));
    EXPECT_EQ(copy.FindByFeeId(QStringLiteral("x")), copy.Items(2));
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    addFee(copy, 4);
    EXPECT_EQ(copy.Items(0)->FeeCode(), 4);
}

// The list positions of the fees that `list` finds by each of `ids`, -1 for none.
std::vector<int> positionsFound(const TSyncFeeList &list, const QStringList &ids)
{
    std::vector<int> positions;
    for (const QString &id : ids) {
        const TFeeData *found = list.FindByFeeId(id);
        int at = -1;
        // FindByFeeId gives a pointer, so the list is scanned to turn it into a position.
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Items(i) == found)
                at = i;
        }
        positions.push_back(at);
    }
    return positions;
}

// Every payment is a copy of its template's fees; what a copy finds by ID
// follows each change of the template's list made before the copy.
TEST(SyncFeeList, EachCopyFollowsTheChangesOfItsSource)
{
    TSyncFeeList source;
    addFee(source, 5);
    addFee(source, 1);
    addFee(source, 5);
    const QStringList ids = {QStringLiteral("001"), QStringLiteral("005"), QStringLiteral("005E"), QStringLiteral("x"),
                             QStringLiteral("X"),   QStringLiteral("007"), QStringLiteral("005a")};
    const struct {
        const char *change;
        std::function<void()> apply;
    } changes[] = {
        {"none", [] {}},
        {"a fee added", [&source] { addFee(source, 7); }},
        {"an ID changed", [&source] { source.Items(0)->SetFeeId(QStringLiteral("x")); }},
        {"a second fee given that ID", [&source] { source.Items(3)->SetFeeId(QStringLiteral("X")); }},
        {"sorted", [&source] { source.Sort([](const TFeeData &a, const TFeeData &b) { return b.FeeCode() - a.FeeCode(); }, u'A'); }},
        {"a fee deleted", [&source] { source.Delete(1); }},
        {"a fee assigned another", [&source] { source.Items(0)->Assign(*source.Items(2)); }},
        {"emptied and filled", [&source] {
             source.Clear();
             addFee(source, 5);
             addFee(source, 5);
         }},
    };
    // The changes build on one another, each applied to the source as the previous ones left it,
    // before that round's copy is made.
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        c.apply();
        TSyncFeeList copy;
        copy.AssignFrom(source);
        // The index a copy must have: that of the fees copied one by one.
        TSyncFeeList oneByOne;
        for (int i = 0; i < source.Count(); ++i) {
            auto fee = std::make_unique<TFeeData>();
            TFeeData *added = fee.get();
            // Adding before Assign means each copied ID goes through the list's index in order,
            // which is the reference AssignFrom must match.
            oneByOne.Add(std::move(fee));
            added->Assign(*source.Items(i));
        }
        ASSERT_EQ(copy.Count(), source.Count());
        for (int i = 0; i < copy.Count(); ++i)
            EXPECT_EQ(copy.Items(i)->FeeId(), source.Items(i)->FeeId());
        // The ids include case variants and IDs no fee has, so both what is found and what is not
        // are compared.
        EXPECT_EQ(positionsFound(copy, ids), positionsFound(oneByOne, ids));
    }
}

TEST(RecordComparisons, OrderAndCase)
{
    TFeeData upper, lower;
    upper.SetFeeId(QStringLiteral("B"));
    lower.SetFeeId(QStringLiteral("a"));
    // "B" is 66 and "a" is 97, so fee IDs compare by character code and not without regard to
    // case.
    EXPECT_LT(CompareFeeId(upper, lower), 0) << "by character code";
    upper.SetText(QStringLiteral("filing fee"));
    lower.SetText(QStringLiteral("FILING FEE"));
    EXPECT_EQ(CompareFeeText(upper, lower), 0);
    upper.SetFeeCode(2);
    lower.SetFeeCode(2);
    upper.SetAmount(money("5"));
    lower.SetAmount(money("4.9999"));
    EXPECT_GT(CompareFeeCodeAmount(upper, lower), 0);
    lower.SetFeeCode(3);
    EXPECT_LT(CompareFeeCodeAmount(upper, lower), 0);

    const TStateData ch(false, QStringLiteral("ch"), QStringLiteral("Switzerland"), QStringLiteral("Schweiz"),
                        QStringLiteral("Suisse"), QString());
    const TStateData de(false, QStringLiteral("DE"), QStringLiteral("germany"), QStringLiteral("Deutschland"),
                        QStringLiteral("Allemagne"), QString());
    // State codes and names compare without regard to case: by character code "ch" would sort
    // after "DE", and "Switzerland" before "germany".
    EXPECT_LT(CompareStateCode(ch, de), 0);
    EXPECT_GT(CompareStateName(ch, de), 0);
    EXPECT_GT(CompareStateNameDe(ch, de), 0);
    EXPECT_GT(CompareStateNameFr(ch, de), 0);
}
