#pragma once

#include <QList>

// The page and tab arithmetic of the page control, free of widgets. Pages are
// given by position; `showing` tells per page whether its tab is shown.
namespace PageModel {

// The page's tab: the number of pages before it whose tab is showing, or -1
// while its own tab is not showing.
int TabIndexOfPage(const QList<bool> &showing, int page);

// The page that holds tab `tab`, -1 when there is no such tab.
int PageOfTab(const QList<bool> &showing, int tab);

// The first page after `start` (before it, going backward) that is
// `eligible`, wrapping around; `start` -1 is a page not in the list (the
// search starts at the last position going forward, the first going
// backward). -1 when none is found after a full circle.
int FindNextPage(const QList<bool> &eligible, int start, bool forward);

// Raises EListError for a PageIndex outside 0 to `lastIndex`.
void CheckPageIndex(int value, int lastIndex);

} // namespace PageModel
