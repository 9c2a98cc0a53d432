#pragma once

#include "Currency.h"

#include <QString>

#include <optional>

#include <libxml/tree.h>

// Typed values out of the child elements of a template or batch element.
// A value that does not convert is reported through the message notifier and
// read as 0, so that reading goes on.

// The text of the first child element `name` of `element`; empty when either
// is missing.
QString ReadElementText(xmlNodePtr element, const QString &name);

// The child's amount, written with a point or a comma whatever the regional
// decimal separator is; 0 when missing.
Currency ReadElementCurrency(xmlNodePtr element, const QString &name);
// The same amount without the warning: none when the child is missing or
// holds no amount.
std::optional<Currency> ReadElementAmount(xmlNodePtr element, const QString &name);

// The child's integer; 0 when missing. A text that is no integer gives, with
// `warn`, the warning and 0; without, the number its leading digits form
// (after blanks and an optional sign, which is applied).
int ReadElementInteger(xmlNodePtr element, const QString &name, bool warn);

// The same for a child named in UTF-8, as the batch reader's fixed names are:
// found without a string made for the name.
QString ReadElementText(xmlNodePtr element, const char *name);
Currency ReadElementCurrency(xmlNodePtr element, const char *name);
std::optional<Currency> ReadElementAmount(xmlNodePtr element, const char *name);
int ReadElementInteger(xmlNodePtr element, const char *name, bool warn);

// The integer of `child` itself (none, a missing child, gives 0), read as
// ReadElementInteger reads its child named `name`, for a reader that has
// found the child already.
int ReadIntegerOf(xmlNodePtr child, const QString &name, bool warn);
// The integer `child` holds when its text is one (ParseStrictInteger); none
// for any other text or a missing child, without a warning.
std::optional<qint32> ReadStrictIntegerOf(xmlNodePtr child);
