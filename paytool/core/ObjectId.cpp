/*
 * Hands out ids from one function-local counter, incremented before use so the first id is 1.
 */
#include "ObjectId.h"

int NextObjectId()
{
    static int lastId = 0;
    return ++lastId;
}
