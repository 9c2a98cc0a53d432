#pragma once

#include "Currency.h"

#include <QRect>
#include <QString>

class TFeeData;
class TRegionalSettings;
class TTemplate;

// The template editor's rules that need no window: which file names the
// template catalogue can take, how the fee fields read, and the checks a fee
// or a state passes before it goes into the template.

// Whether `fileName` names a template file: its name without folder and
// extension begins with a valid date yyyymmdd followed by "_t" (any case).
bool IsTemplateFileName(const QString &fileName);

// The name the save proposes for a template dated `dateText` (yyyymmdd):
// its own file while its date is that date, else "<dateText>_t.xml".
QString ProposedTemplateFileName(const TTemplate &editedTemplate, const QString &dateText);

// The fee code field's integer with three digits ("5" gives "005", an empty
// field "000").
QString FeeCodeFieldText(const QString &fieldText);

// The amount field's value, exact to the ten-thousandth: blanks and the
// regional thousands separator are dropped, ',' or '.' is the decimal
// separator (the one the text holds, ',' when both). A text that is no
// number gives 0.
Currency ParseFeeAmount(const QString &fieldText, const TRegionalSettings &regional);

// The checks of a fee about to be stored: code and ID not empty (trimmed),
// and no other fee than `editing` (nullptr while adding) with the same code
// and the same amount, or with the same ID. Raises Exception with the
// translated message.
void CheckFeeFields(const TTemplate &editedTemplate, const TFeeData *editing, const QString &codeText,
                    const QString &feeId, Currency amount);

// The checks of a state about to be stored: a code (trimmed), and no state
// with that code in any case other than the one at `editingIndex` (-1 while
// adding). Raises Exception with the translated message.
void CheckStateCode(const TTemplate &editedTemplate, int editingIndex, const QString &code);

// Where the editor's header puts its fields in a header `Width` wide: the
// description's label and edit at the left, the date and the states fee
// code with their labels at the right, the edit filling the room between.
// Where that room would leave the edit narrower than about twenty
// characters (a header of about 600 pixels, at a scale factor of 2), the
// date and the states fee code go to a second line, still at the right, and
// the edit takes the whole first line. Height is the header's.
struct TTemplateHeaderPlaces {
    QRect NameLabel;
    QRect Name;
    QRect DateLabel;
    QRect Date;
    QRect FeeStatesLabel;
    QRect FeeStates;
    int Height = 0;
};
TTemplateHeaderPlaces TemplateHeaderPlaces(int Width);
