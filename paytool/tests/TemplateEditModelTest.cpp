/*
 * Drives TTemplateEditModel as the template editor does: starting a new entry on a page, typing
 * into fields, then storing or cancelling. Each test checks the template the model holds, the
 * page's edit and button states, and the refusals it raises. The TemplateEditor fixture starts
 * each test with a template without a file holding one fee 001 of 10, and keeps a pointer to that
 * fee as the one being edited. raisedBy turns a thrown refusal into its message, and the tests
 * compare an accepted call with an empty text.
 */
#include "TemplateEditModel.h"

#include "Exceptions.h"
#include "FeeData.h"
#include "PaytoolFixtures.h"
#include "RegionalSettings.h"
#include "StateData.h"
#include "Template.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// "." as decimal and "," as thousands separator, so "1,234.5" reads as 1234.5.
TRegionalSettings pointDecimal()
{
    TRegionalSettings settings;
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u',';
    return settings;
}

// Sets only code, fee ID and amount. Every other field keeps its default.
TFeeFields feeFields(const char *code, const char *id, const char *amount)
{
    TFeeFields fields;
    fields.Code = QString::fromLatin1(code);
    fields.FeeId = QString::fromLatin1(id);
    fields.Amount = QString::fromLatin1(amount);
    return fields;
}

using PaytoolFixtures::raisedBy;

// An editor on a template without a file, with one fee 001 of 10.00.
class TemplateEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.StartNew(TTemplatePage::Fees);
        // Passing nullptr after StartNew stores a new fee. The ASSERT stops every test if the
        // fixture's fee is refused.
        first = model.StoreFee(feeFields("1", "001", "10"), nullptr, regional);
        ASSERT_NE(first, nullptr);
    }

    const TRegionalSettings regional = pointDecimal();
    // An empty file name gives a template with no file of its own.
    TTemplateEditModel model{QString()};
    TFeeData *first = nullptr;
};

} // namespace

TEST_F(TemplateEditor, StoringTheFeeFieldsWritesAllTenIntoTheFee)
{
    TFeeFields fields = feeFields("7", "007a", "1,234.5");
    fields.Text = QStringLiteral(" Filing fee ");
    fields.TextDe = QStringLiteral(" Anmeldegebühr ");
    fields.TextFr = QStringLiteral(" Taxe de dépôt ");
    fields.DefaultQuantity = 3;
    fields.ReadOnly = true;
    fields.Reduction = true;
    fields.DualSelected = true;
    // Passing first outside of adding updates that fee in place, so the same pointer comes back
    // and the count stays 1.
    TFeeData *fee = model.StoreFee(fields, first, regional);

    ASSERT_EQ(fee, first);
    EXPECT_EQ(model.Template().FeeCount(), 1);
    EXPECT_EQ(fee->FeeCode(), 7);
    // The fee ID as typed, the descriptions trimmed.
    EXPECT_EQ(fee->FeeId(), QStringLiteral("007a"));
    EXPECT_EQ(fee->Text(), QStringLiteral("Filing fee"));
    EXPECT_EQ(fee->TextDe(), QStringLiteral("Anmeldegebühr"));
    EXPECT_EQ(fee->TextFr(), QStringLiteral("Taxe de dépôt"));
    EXPECT_EQ(fee->DefaultQuantity(), 3);
    EXPECT_TRUE(fee->ReadOnly());
    EXPECT_TRUE(fee->ReductionType());
    EXPECT_TRUE(fee->DualSelected());
    // A reduction fee's amount is kept negative by the fee itself.
    EXPECT_EQ(fee->Amount().Abs(), Currency::Parse(QStringLiteral("1234.5"), u'.').value());
    // A successful store ends the page's edit, clears adding and marks the model modified.
    EXPECT_FALSE(model.Editing(TTemplatePage::Fees));
    EXPECT_FALSE(model.Adding());
    EXPECT_TRUE(model.Modified());
}

TEST_F(TemplateEditor, ARefusedFeeChangesNothingAndKeepsThePageEditing)
{
    struct Case {
        TFeeFields fields;
        bool adding;
        const char *message;
    };
    const Case cases[] = {
        {feeFields(" ", "002", "5"), true, "Fee code must be not empty!"},
        {feeFields("2", " ", "5"), true, "Fee ID must be not empty!"},
        {feeFields("1", "001b", "10.00"), true, "Fee code already exists!"},
        {feeFields("2", "001", "5"), true, "Fee ID already exists!"},
        // The fee itself is no other fee.
        {feeFields("1", "001", "10"), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Adding cases start a new entry. The last case only types into the existing fee, so its
        // own code and ID must not count as duplicates.
        if (c.adding)
            model.StartNew(TTemplatePage::Fees);
        else
            model.FieldChanged(TTemplatePage::Fees);
        EXPECT_EQ(raisedBy([&] { model.StoreFee(c.fields, first, regional); }), QString::fromLatin1(c.message));
        EXPECT_EQ(model.Template().FeeCount(), 1);
        // The page stays in edit, and in adding for adding cases, only when the store was refused.
        // Cancel resets it before the next case.
        EXPECT_EQ(model.Editing(TTemplatePage::Fees), *c.message != 0);
        EXPECT_EQ(model.Adding(), c.adding && *c.message != 0);
        model.Cancel(TTemplatePage::Fees);
    }
    // The same code with another amount is a fee of its own.
    model.StartNew(TTemplatePage::Fees);
    // While adding, the passed fee is not updated: code 1 with amount 20 and a new ID becomes a
    // second fee.
    EXPECT_NE(model.StoreFee(feeFields("1", "001a", "20"), first, regional), first);
    EXPECT_EQ(model.Template().FeeCount(), 2);
}

TEST_F(TemplateEditor, ThePagesEditStateFollowsTypingNewCancelAndTheirButtons)
{
    TTemplateEditModel fresh{QString()};
    EXPECT_FALSE(fresh.Modified());
    // A fees page not in edit offers delete even with no fee selected. A states page without
    // states offers neither delete nor typing.
    EXPECT_TRUE(fresh.DeleteEnabled(TTemplatePage::Fees));
    // A states page without states has nothing to delete or to type into.
    EXPECT_FALSE(fresh.DeleteEnabled(TTemplatePage::States));
    EXPECT_FALSE(fresh.FieldChanged(TTemplatePage::States));
    EXPECT_FALSE(fresh.Modified());

    // A header change marks the model modified without putting any page into edit.
    fresh.HeaderChanged();
    EXPECT_TRUE(fresh.Modified());
    EXPECT_FALSE(fresh.Editing(TTemplatePage::Fees));

    // Typing into fees enables cancel and disables delete. The other page is not put into edit.
    EXPECT_TRUE(fresh.FieldChanged(TTemplatePage::Fees));
    EXPECT_TRUE(fresh.CancelEnabled(TTemplatePage::Fees));
    EXPECT_FALSE(fresh.DeleteEnabled(TTemplatePage::Fees));
    EXPECT_FALSE(fresh.Editing(TTemplatePage::States));
    fresh.Cancel(TTemplatePage::Fees);
    EXPECT_FALSE(fresh.CancelEnabled(TTemplatePage::Fees));

    fresh.StartNew(TTemplatePage::States);
    EXPECT_TRUE(fresh.Adding());
    EXPECT_TRUE(fresh.FieldChanged(TTemplatePage::States));
    TStateFields state;
    state.Code = QStringLiteral(" de ");
    state.Name = QStringLiteral(" Germany ");
    state.DualCode = QStringLiteral("li");
    // Index -1 stores a new state. Code and dual code are trimmed and upper-cased, the name
    // trimmed, and the state starts selected.
    fresh.StoreState(state, -1);
    ASSERT_EQ(fresh.Template().StateCount(), 1);
    EXPECT_EQ(fresh.Template().State(0)->Code(), QStringLiteral("DE"));
    EXPECT_EQ(fresh.Template().State(0)->Name(), QStringLiteral("Germany"));
    EXPECT_EQ(fresh.Template().State(0)->DualCode(), QStringLiteral("LI"));
    EXPECT_TRUE(fresh.Template().State(0)->Selected);
    EXPECT_TRUE(fresh.DeleteEnabled(TTemplatePage::States));

    // Adding "de" again is refused in any case.
    fresh.StartNew(TTemplatePage::States);
    state.Code = QStringLiteral("De");
    // Even with index 0 passed, an adding store is checked against every state, so "De" collides
    // with "DE". The page stays adding after the refusal.
    EXPECT_EQ(raisedBy([&] { fresh.StoreState(state, 0); }), QStringLiteral("Country code already exists!"));
    EXPECT_TRUE(fresh.Adding());

    // Deleting the state ends adding and editing, and with no states left delete is disabled.
    fresh.DeleteState(0);
    EXPECT_FALSE(fresh.Adding());
    EXPECT_FALSE(fresh.Editing(TTemplatePage::States));
    EXPECT_FALSE(fresh.DeleteEnabled(TTemplatePage::States));
}

TEST_F(TemplateEditor, LeavingTheFeeCodeGivesAFreeFeeIdOnlyForANewCode)
{
    // FeeShown makes first the fee whose code and ID the model compares with.
    model.FeeShown(first);
    // The fee's own code with its ID filled: nothing changes.
    EXPECT_EQ(model.FeeIdForCode(QStringLiteral("1"), QStringLiteral("001"), first), std::nullopt);
    // Its own code with the ID emptied: its own ID is free for it.
    EXPECT_EQ(model.FeeIdForCode(QStringLiteral("1"), QString(), first), QStringLiteral("001"));
    // While adding, a taken ID gets the first free letter of its sequence.
    model.StartNew(TTemplatePage::Fees);
    EXPECT_EQ(model.FeeIdForCode(QStringLiteral("5"), QString(), first), QStringLiteral("005"));
    // While adding, code "01" means 001, whose ID is taken, so the next free letter is given. The
    // model then remembers "001" as the last code, and leaving it unchanged returns nullopt.
    EXPECT_EQ(model.FeeIdForCode(QStringLiteral("01"), QStringLiteral("005"), first), QStringLiteral("001e"));
    // The code now remembered is "001".
    EXPECT_EQ(model.FeeIdForCode(QStringLiteral("001"), QStringLiteral("001e"), first), std::nullopt);
}

TEST_F(TemplateEditor, TheAmountWrittenAgainWithItsDecimalsIsNoChange)
{
    model.FeeShown(first);
    // The shown fee holds 10, so "10.00" is the same amount and "10.01" is a change.
    EXPECT_FALSE(model.AmountChanges(QStringLiteral("10.00"), regional));
    EXPECT_TRUE(model.AmountChanges(QStringLiteral("10.01"), regional));
    // With no fee shown, any typed amount is a change. An empty amount counts as one only once the
    // page has been typed into.
    model.FeeShown(nullptr);
    EXPECT_TRUE(model.AmountChanges(QStringLiteral("10.00"), regional));
    EXPECT_FALSE(model.AmountChanges(QString(), regional));
    model.FieldChanged(TTemplatePage::Fees);
    EXPECT_TRUE(model.AmountChanges(QString(), regional));
}

TEST_F(TemplateEditor, ATemplateWithoutFeesStartsANewFee)
{
    // One fee is present, so no new fee is started. After deleting it, or in a template made
    // empty, one is.
    EXPECT_FALSE(model.StartsNewFee());
    model.DeleteFee(0);
    EXPECT_TRUE(model.StartsNewFee());
    TTemplateEditModel empty{QString()};
    EXPECT_TRUE(empty.StartsNewFee());
}

TEST_F(TemplateEditor, ASaveIsDatedByTheTypedDateElseToday)
{
    const QDate today(2026, 12, 18);
    // SaveDate is static: a valid typed date wins, and a null date falls back to the given today.
    EXPECT_EQ(TTemplateEditModel::SaveDate(QDate(2027, 1, 1), today), QDate(2027, 1, 1));
    EXPECT_EQ(TTemplateEditModel::SaveDate(QDate(), today), today);
}

// Another template's file that exists is replaced only after a question;
// the template's own file, and a file not there, without one.
TEST_F(TemplateEditor, OnlyAnotherExistingTemplateIsAskedAbout)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("template-replace"));
    const QString own = folder + QStringLiteral("/20260101_own.xml");
    const QString other = folder + QStringLiteral("/20260101_other.xml");
    const QString absent = folder + QStringLiteral("/20260101_new.xml");
    TestFiles::writeFile(own, "<x/>");
    TestFiles::writeFile(other, "<x/>");
    model.Template().FileName = own;
    EXPECT_FALSE(model.AsksBeforeReplacing(own));
    // The "/./" spelling still names the template's own file, so paths are compared as files, not
    // as text.
    EXPECT_FALSE(model.AsksBeforeReplacing(folder + QStringLiteral("/./20260101_own.xml")));
    EXPECT_TRUE(model.AsksBeforeReplacing(other));
    EXPECT_FALSE(model.AsksBeforeReplacing(absent));
    TTemplateEditModel unsaved{QString()};
    // A template without a file name has no own file, so any existing file is asked about.
    EXPECT_TRUE(unsaved.AsksBeforeReplacing(own));
}
