#pragma once

#include <QString>

// One validity error found by ValidateDtd.
struct TXmlValidationError {
    QString Message;
    // The line in the document, -1 when unknown.
    int Line = -1;
    // The element the error is about, empty when it names none.
    QString ElementName;
    // For an error about an attribute: its name (the element is ElementName).
    QString AttributeName;
};
