#pragma once

#include <QChar>

#include <utility>

// Sorts the items left..right of an object list in place (quicksort with the
// middle item as pivot; not stable). `compare(a, b)` answers < 0, 0 or > 0 as
// for ascending order; `sortOrder` 'A' or 'a' sorts ascending, any other
// character descending. Items are swapped, never freed: `list` may own them
// (std::vector<std::unique_ptr<T>>, QList<T *>, ...); `compare` takes the
// items themselves (T &).
template<typename List, typename Compare>
void SortObjectList(List &list, int left, int right, Compare compare, QChar sortOrder)
{
    // An empty range or a single item is left alone.
    if (left >= right)
        return;
    const bool ascending = sortOrder == u'A' || sortOrder == u'a';
    const auto before = [&](const auto &item, const auto &pivot) {
        return ascending ? compare(item, pivot) < 0 : compare(item, pivot) > 0;
    };
    const auto after = [&](const auto &item, const auto &pivot) {
        return ascending ? compare(item, pivot) > 0 : compare(item, pivot) < 0;
    };
    int i = left;
    do {
        i = left;
        int j = right;
        // The pivot is the item itself: it keeps its identity while items move.
        const auto *pivot = &*list[(left + right) / 2];
        do {
            while (before(*list[i], *pivot))
                ++i;
            while (after(*list[j], *pivot))
                --j;
            if (i <= j) {
                using std::swap;
                swap(list[i], list[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            SortObjectList(list, left, j, compare, sortOrder);
        left = i;
    } while (i < right);
}
