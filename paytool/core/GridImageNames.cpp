/*
 * Maps a check state to the name of the picture a grid draws for it, with one name pair per kind
 * of mark.
 */
#include "GridImageNames.h"

QString CheckImageName(bool checked)
{
    return checked ? QStringLiteral("3_check") : QStringLiteral("3_uncheck");
}

QString CheckTitleImageName(bool checked)
{
    return checked ? QStringLiteral("3_check_title") : QStringLiteral("3_uncheck_title");
}

QString AlwaysSelectedImageName(bool marked)
{
    return marked ? QStringLiteral("always_selected") : QStringLiteral("always_selected_empty");
}
