/*
 * Checks the filter editing state by replaying sequences of user actions on a fresh
 * TFilterEditState and comparing the resulting mode, flags and enabled controls against a table.
 * The actions are starting on a list, typing a change, committing, adding, cancelling, deleting
 * and saving. Start, cancel, delete and save each carry the filter count left after the action.
 * The two static checks are tested apart from any state: SaveProblem finds the first filter
 * without a fee, and CheckName trims a typed name and refuses it when it is empty or already used
 * by another filter.
 */
#include "FilterEditState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Step = std::function<void(TFilterEditState &)>;

// One row of what the state must report once every step has run; the fields follow the column
// order named in the comment above the table.
struct Expected {
    TFilterEditMode mode;
    bool modified;
    bool adding;
    bool save;
    bool cancel;
    bool del;
    bool editors;
};

// Steps run in order on one state, so a case describes a whole user session rather than a single
// call.
struct Case {
    const char *name;
    std::vector<Step> steps;
    Expected expected;
};

// Factories for actions that need the filter count left afterwards; each call yields a Step that
// captures its count, while change, commit and add need no argument.
const auto start = [](int count) { return Step([count](TFilterEditState &s) { s.Start(count); }); };
const Step change = [](TFilterEditState &s) { s.Change(); };
const Step commit = [](TFilterEditState &s) { s.Commit(); };
const Step add = [](TFilterEditState &s) { s.New(); };
const auto cancel = [](int count) { return Step([count](TFilterEditState &s) { s.Cancel(count); }); };
const auto deleted = [](int count) { return Step([count](TFilterEditState &s) { s.Delete(count); }); };
const auto saved = [](int count) { return Step([count](TFilterEditState &s) { s.Saved(count); }); };

constexpr auto Browsing = TFilterEditMode::Browsing;
constexpr auto Edited = TFilterEditMode::Edited;
constexpr auto Empty = TFilterEditMode::Empty;

} // namespace

TEST(FilterEditState, ActionsGiveStateAndEnabledControls)
{
    // Example: "new cancelled on an empty list" runs start(0), giving Empty; add makes it Edited
    // and Adding; cancel(0) leaves no filters, so the mode returns to Empty with editors off, yet
    // Modified and Save stay on.
    const Case cases[] = {
        // mode, Modified, Adding, Save, Cancel, Delete, editors
        {"first start without filters", {start(0)}, {Empty, false, false, false, false, false, false}},
        {"start on filters", {start(2)}, {Browsing, false, false, false, false, true, true}},
        {"name typed", {start(2), change}, {Edited, true, false, true, true, false, true}},
        {"edit committed", {start(2), change, commit}, {Browsing, true, false, true, false, true, true}},
        {"new on an empty list", {start(0), add}, {Edited, false, true, false, true, false, true}},
        {"new, then a name", {start(0), add, change}, {Edited, true, true, true, true, false, true}},
        {"new committed", {start(0), add, change, commit}, {Browsing, true, false, true, false, true, true}},
        {"new cancelled on an empty list", {start(0), add, cancel(0)}, {Empty, true, false, true, false, false, false}},
        {"new cancelled beside others", {start(2), add, cancel(2)}, {Browsing, true, false, true, false, true, true}},
        {"edit of a stored filter cancelled", {start(2), change, cancel(2)},
         {Browsing, true, false, true, false, true, true}},
        {"cancel after a save keeps it saved", {start(2), change, commit, saved(2), change, cancel(2)},
         {Browsing, true, false, true, false, true, true}},
        {"delete with others left", {start(2), deleted(1)}, {Browsing, true, false, true, false, true, true}},
        {"delete of the last filter", {start(1), deleted(0)}, {Empty, true, false, true, false, false, false}},
        {"saved", {start(2), change, commit, saved(2)}, {Browsing, false, false, false, false, true, true}},
        {"empty list saved", {start(1), deleted(0), saved(0)}, {Empty, false, false, false, false, false, false}},
        {"a new start forgets changes", {start(2), add, change, start(3)},
         {Browsing, false, false, false, false, true, true}},
    };
    // A new state is built for each case, so no flag carries over from an earlier row.
    for (const Case &c : cases) {
        TFilterEditState state;
        for (const Step &step : c.steps)
            step(state);
        const Expected &e = c.expected;
        // Streaming the case name labels each failed expectation with the row it came from.
        EXPECT_EQ(state.Mode(), e.mode) << c.name;
        EXPECT_EQ(state.Modified(), e.modified) << c.name;
        EXPECT_EQ(state.Adding(), e.adding) << c.name;
        EXPECT_EQ(state.SaveEnabled(), e.save) << c.name;
        EXPECT_EQ(state.CancelEnabled(), e.cancel) << c.name;
        EXPECT_EQ(state.DeleteEnabled(), e.del) << c.name;
        EXPECT_EQ(state.EditorsEnabled(), e.editors) << c.name;
    }
}

TEST(FilterEditState, ASaveIsRefusedAtTheFirstFilterWithoutAFee)
{
    struct Case {
        std::vector<QStringList> codes;
        int refused;
    };
    // Each entry lists the codes of one filter in order; refused is the index of the first filter
    // whose list is empty, or -1 when there is none. In the third row filters 1 and 2 are both
    // empty, yet only 1 is reported.
    const Case cases[] = {
        {{}, -1},
        {{{"001=0"}, {"002=1", "003=0"}}, -1},
        {{{"001=0"}, {}, {}}, 1},
        {{{}, {"001=0"}}, 0},
    };
    for (const Case &c : cases) {
        TFilterInfoList filters;
        for (const QStringList &codes : c.codes)
            filters.push_back(std::make_unique<TFilterInfo>(QStringLiteral("Filter"), codes));
        const TFilterSaveProblem problem = TFilterEditState::SaveProblem(filters);
        EXPECT_EQ(problem.FilterIndex, c.refused) << c.codes.size();
        // The message is empty exactly when no filter is refused.
        EXPECT_EQ(problem.Message,
                  c.refused < 0 ? QString() : QStringLiteral("At least one fee must be chosen!"));
    }
}

TEST(FilterEditState, ACommitTakesTheTrimmedNameUnlessItIsEmptyOrAnotherFiltersName)
{
    // Two stored filters, "Renewals" at index 0 and "Search" at index 1, are the names a typed
    // name can collide with.
    TFilterInfoList filters;
    for (const char *name : {"Renewals", "Search"})
        filters.push_back(std::make_unique<TFilterInfo>(QString::fromLatin1(name), QStringList{"001=0"}));
    const QString empty = QStringLiteral("Filter name must be not empty!");
    const QString taken = QStringLiteral("Filter with this name already exists!");
    // The index is the filter being edited and typed is the raw input; name is the accepted name,
    // which is empty when the input is refused; message is the refusal text or empty.
    struct Case {
        int index;
        const char *typed;
        const char *name;
        // A reference to one of the three locals above, all of which outlive the cases array.
        const QString &message;
    };
    const QString none;
    const Case cases[] = {
        {0, " Fees ", "Fees", none},
        {0, "   ", "", empty},
        {0, "", "", empty},
        // Its own name is no other filter's.
        {0, "Renewals ", "Renewals", none},
        {1, " Renewals", "", taken},
        // Only the same case is the same name.
        {1, "renewals", "renewals", none},
        // No filter at the index: every filter is another.
        {-1, "Search", "", taken},
    };
    for (const Case &c : cases) {
        // Labels any failure in this iteration with the text that was typed.
        SCOPED_TRACE(c.typed);
        const TFilterNameCheck check = TFilterEditState::CheckName(filters, c.index, QString::fromLatin1(c.typed));
        EXPECT_EQ(check.Name, QString::fromLatin1(c.name));
        EXPECT_EQ(check.Message, c.message);
    }
}
