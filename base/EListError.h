#pragma once

#include <QString>

#include <stdexcept>

// The list-index error: an index outside the entries of a list.
class EListError : public std::out_of_range
{
public:
    explicit EListError(qsizetype index)
        : std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString())
    {
    }
};
