#pragma once

#include "Exceptions.h"
#include "TDGDataListClient.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// The text of one cell as the grid asks for it; a list's plain cells start
// in their own column.
inline QString cellText(TDGDataListClient &list, int col, int row)
{
    int firstCol = -1;
    const QString text = list.GetCellText(col, row, firstCol).Text;
    EXPECT_EQ(firstCol, col);
    return text;
}

// The texts of column `col` in the first `rows` data rows.
inline QStringList columnTexts(TDGDataListClient &list, int col, int rows)
{
    QStringList texts;
    for (int row = 0; row < rows; ++row)
        texts << cellText(list, col, row);
    return texts;
}

// Each of `creations` raises an Exception with `message`.
inline void expectEachRaises(std::initializer_list<std::function<void()>> creations, const QString &message)
{
    for (const auto &create : creations) {
        try {
            create();
            ADD_FAILURE() << "no exception";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
}
