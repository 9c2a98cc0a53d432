#pragma once

// The result state of a word lookup.
enum TStatusTranslate {
    stOk = 0,    // found
    stNo = 1,    // not found
    stOther = 2, // found while searching every open dictionary
};
