#pragma once

#include "VersionResource.h"

#include <QColor>
#include <QString>

// How the maker's support is reached, as the About box and the Customer
// Support window show it, and the colours both windows share.
namespace ContactTexts {

// The maker's legal notice, naming the holder the version resource names.
inline QString LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 %1. All rights reserved. "
                          "Use of this program is subject to the terms of its licence.")
        .arg(TVersionResource::CopyrightHolder());
}
constexpr const char *Heading = "Contact";
constexpr const char *Organisation = "Ostrand Online";
constexpr const char *Desk = "Customer Support Desk";
// The postal address, one line each.
constexpr const char *Street = "Example Street 1";
constexpr const char *Building = "Building B";
constexpr const char *City = "12345 Example City";
constexpr const char *Country = "Ostrand";
constexpr const char *Telephone = "+00 123 456 789";
constexpr const char *Fax = "+00 123 456 790";
constexpr const char *EMail = "support@example.org";
constexpr const char *Web = "www.example.org";
constexpr const char *OpeningHours = "Monday to Friday, 9:00 to 17:00";

// The frame around the windows' white panels.
inline QColor Cream() { return QColor(0xFF, 0xFB, 0xF0); }
// The colour of the link labels.
inline QColor LinkColor() { return QColor(0x00, 0x00, 0xFF); }

} // namespace ContactTexts
