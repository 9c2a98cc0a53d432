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
    // A list error with a text of its own (an index the list refuses).
    explicit EListError(const QString &message) : std::out_of_range(message.toStdString()) {}
};
