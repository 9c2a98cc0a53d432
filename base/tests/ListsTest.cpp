/*
 * Tests SortObjectList on lists of owning pointers and of plain pointers, and tests the integer
 * list TLList. Item counts its own destructions in a shared counter. This lets a sort show that it
 * only moved items, while valuesOf reads a TLList back through Count and GetValue. The TLList
 * tests check where values land after adding, inserting and replacing, and that indexes outside
 * the entries raise EListError.
 */
#include "EListError.h"
#include "LList.h"
#include "SortObjectList.h"

#include <QList>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts destroyed Items across the whole file. A test resets it before the step it watches.
int destroyed = 0;

struct Item {
    explicit Item(int k) : key(k) {}
    ~Item() { ++destroyed; }
    int key;
};

// Returns the difference of the keys, so its sign gives the order. With 3 and 9 it returns -6.
int byKey(const Item &a, const Item &b)
{
    return a.key - b.key;
}

std::vector<std::unique_ptr<Item>> itemsOf(std::initializer_list<int> keys)
{
    std::vector<std::unique_ptr<Item>> items;
    for (int key : keys)
        items.push_back(std::make_unique<Item>(key));
    return items;
}

std::vector<int> keysOf(const std::vector<std::unique_ptr<Item>> &items)
{
    std::vector<int> keys;
    for (const auto &item : items)
        keys.push_back(item->key);
    return keys;
}

std::vector<qint32> valuesOf(const TLList &list)
{
    std::vector<qint32> values;
    for (int i = 0; i < list.Count(); ++i)
        values.push_back(list.GetValue(i));
    return values;
}

} // namespace

TEST(SortObjectList, SortsAnOwningListWithoutFreeingItems)
{
    auto items = itemsOf({5, 3, 9, 1, 7, 3, 8, 2});
    const Item *nine = items[2].get();
    // The counter is reset after the items are built, so any destruction seen later comes from the
    // sorts.
    destroyed = 0;
    SortObjectList(items, 0, int(items.size()) - 1, byKey, u'a');
    EXPECT_EQ(keysOf(items), (std::vector<int>{1, 2, 3, 3, 5, 7, 8, 9}));
    // The Item that held 9 ends up at index 7 as the same object, so the sort moved pointers
    // rather than items.
    EXPECT_EQ(items[7].get(), nine);
    SortObjectList(items, 0, int(items.size()) - 1, byKey, u'D');
    EXPECT_EQ(keysOf(items), (std::vector<int>{9, 8, 7, 5, 3, 3, 2, 1}));
    // With an order code that is neither of the two above, the test only checks that the first key
    // is still 9.
    SortObjectList(items, 0, int(items.size()) - 1, byKey, u'x');
    EXPECT_EQ(keysOf(items).front(), 9);
    EXPECT_EQ(destroyed, 0);
}

TEST(SortObjectList, SubRangeSingleItemAndEmptyListAreSafe)
{
    auto items = itemsOf({4, 3, 2, 1});
    // Only indexes 1 to 2 are sorted: {4,3,2,1} becomes {4,2,3,1}, and both ends stay where they
    // were.
    SortObjectList(items, 1, 2, byKey, u'A');
    EXPECT_EQ(keysOf(items), (std::vector<int>{4, 2, 3, 1}));
    auto one = itemsOf({1});
    SortObjectList(one, 0, 0, byKey, u'A');
    std::vector<std::unique_ptr<Item>> none;
    SortObjectList(none, 0, -1, byKey, u'A');

    Item a(2), b(1);
    QList<Item *> pointers{&a, &b};
    SortObjectList(pointers, 0, 1, byKey, u'A');
    EXPECT_EQ(pointers.front(), &b);
}

TEST(TLList, RemoveValueSkipsTheEntryThatMovedUp)
{
    TLList list;
    for (qint32 v : {7, 7, 3})
        list.AddValue(v);
    // After the 7 at index 0 is removed, the second 7 moves up into that index and is passed over,
    // which leaves {7,3}.
    list.RemoveValue(7);
    EXPECT_EQ(valuesOf(list), (std::vector<qint32>{7, 3}));
    EXPECT_TRUE(list.Contains(3));
    EXPECT_FALSE(list.Contains(9));
}

TEST(TLList, IndexesOutsideTheEntriesRaiseTheListIndexError)
{
    TLList list;
    EXPECT_EQ(list.AddValue(-5), 0);
    EXPECT_EQ(list.AddValue(2147483647), 1);
    // Inserting at 0 gives {1,-5,max}. Inserting at 3, equal to Count, appends, and PutValue then
    // replaces -5 with 6.
    list.InsertValue(0, 1);
    list.InsertValue(3, 4);
    list.PutValue(1, 6);
    EXPECT_EQ(valuesOf(list), (std::vector<qint32>{1, 6, 2147483647, 4}));
    EXPECT_THROW(list.GetValue(4), EListError);
    EXPECT_THROW(list.GetValue(-1), EListError);
    EXPECT_THROW(list.PutValue(4, 0), EListError);
    EXPECT_THROW(list.PutValue(-1, 0), EListError);
    // Inserting at 6 on four entries raises the error, and none of the failed calls changes the
    // count.
    EXPECT_THROW(list.InsertValue(6, 0), EListError);
    EXPECT_EQ(list.Count(), 4);
}
