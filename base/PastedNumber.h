#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// A number a user pastes may have been copied from a text written under
// other regional settings: "12.5" from an English page into a German edit,
// "1.234,50" from a German one. This reads which of its '.' and ','
// characters (and the locale's own separators) group thousands and which one
// separates the decimals, so that a paste never changes the value the text
// shows.
//
// - A separator "can group" where it stands when the digits before the first
//   one are one to three, not starting with 0, and each is followed by
//   exactly three digits up to the next separator or the end of the whole
//   part. So "0,125" and "-0.003" hold decimals under every locale (a
//   grouped number never starts with 0), and "1234.567" can group nowhere.
// - The locale's decimal separator, when the text holds it (once), is the
//   decimal separator; every other separator must group the whole part.
// - Else the last separator, standing once, is the decimal separator when it
//   cannot group where it stands or when separators of another kind come
//   before it ("12.5" under ',' is 12,5; "1 234.5" under ',' is 1234,5).
// - A separator that can group is taken as grouping when it is the locale's
//   thousands separator or stands more than once; a single '.' or ',' that
//   is neither of the locale's separators and can group ("1.234" under a
//   French locale) could be either: the text is ambiguous.
//
// Gives the text with its grouping removed and its decimal separator as
// `decimalSeparator`, the text itself when it holds no separator, and no
// value when it is ambiguous or its separators stand where no number puts
// them ("1,2,3", "1.23.4", "1.234,5" under '.'). Other characters pass
// unchanged: the edit judges them. A null `thousandSeparator` means none.
std::optional<QString> ReadPastedNumber(QStringView text, QChar decimalSeparator, QChar thousandSeparator);
