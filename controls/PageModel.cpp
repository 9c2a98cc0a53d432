/*
 * Converts between page positions and tab positions using the per-page `showing` flags, searches
 * cyclically for the next eligible page, and rejects an out-of-range PageIndex by throwing
 * EListError.
 */
#include "PageModel.h"

#include "EListError.h"

int PageModel::TabIndexOfPage(const QList<bool> &showing, int page)
{
    if (page < 0 || page >= showing.size() || !showing[page])
        return -1;
    // Counts the showing pages in front of this one; for example, showing {true, false, true}
    // gives page 2 tab 1.
    return int(std::count(showing.begin(), showing.begin() + page, true));
}

int PageModel::PageOfTab(const QList<bool> &showing, int tab)
{
    if (tab < 0)
        return -1;
    for (qsizetype page = 0; page < showing.size(); ++page) {
        // `tab` counts down once for each showing page and the match comes when it reaches zero;
        // for example, showing {false, true, true} with tab 1 gives page 2.
        if (showing[page] && tab-- == 0)
            return int(page);
    }
    return -1;
}

int PageModel::FindNextPage(const QList<bool> &eligible, int start, bool forward)
{
    const int count = int(eligible.size());
    if (count == 0)
        return -1;
    // If `start` lies outside the list, the first step wraps onto position 0 going forward or onto
    // count - 1 going backward, so every page is tried once.
    int position = start >= 0 && start < count ? start : (forward ? count - 1 : 0);
    for (int step = 0; step < count; ++step) {
        // Adding `count` before subtracting keeps the remainder non-negative when stepping back
        // from 0.
        position = forward ? (position + 1) % count : (position + count - 1) % count;
        if (eligible[position])
            return position;
    }
    return -1;
}

void PageModel::CheckPageIndex(int value, int lastIndex)
{
    // A negative index is as invalid as one past the end.
    if (value < 0 || value > lastIndex)
        throw EListError(QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2")
                             .arg(value)
                             .arg(lastIndex));
}
