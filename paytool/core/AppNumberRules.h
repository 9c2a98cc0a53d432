#pragma once

#include "Exceptions.h"

#include <QString>

// A bad application number; the message names the number as the user or the
// file gave it.
class EAppNumberError : public Exception
{
public:
    using Exception::Exception;
};

// The stored forms of application numbers: "JQ" + eight digits + "." + the
// check digit; "PCT/" + office + four-digit year + "/" + five- or six-digit
// serial. Unitary patent numbers are "JQ" + seven digits.

// Rewrites `number` into its stored form when its form is recognised;
// `isJQ` tells whether it was taken as a JQ number.
void NormalizeAppNumber(QString &number, bool &isJQ);

// Returns for a good number; raises EAppNumberError otherwise. `shown` is
// the text the messages name.
void CheckAppNumber(const QString &number, const QString &shown, bool isJQ);

// "JQ" followed by exactly seven decimal digits.
bool IsUnitaryPatentNumber(const QString &number);

// Exactly "JQ", "PCT" or "UP".
bool IsKnownProcedure(const QString &text);
