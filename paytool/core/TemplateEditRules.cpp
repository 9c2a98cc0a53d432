/*
 * Window-free rules of the template editor. Some functions check a file name or read the fee
 * fields' text into a code or an amount. Others reject an empty or duplicate fee or state by
 * throwing a translated Exception. The last computes the header's field rectangles for a given
 * width. The duplicate checks walk the template through its count and index accessors and skip the
 * record being edited.
 */
#include "TemplateEditRules.h"

#include "Exceptions.h"
#include "FeeData.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "Template.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

namespace {

// Every failed check goes through here: the key is looked up as a message text and thrown, so a
// check either returns normally or leaves by Exception.
[[noreturn]] void raise(const char *messageKey)
{
    throw Exception(MessageText(QString::fromLatin1(messageKey)));
}

// A field that is not a strict integer counts as 0, so an empty field and "abc" both give code 0.
int fieldInteger(const QString &fieldText)
{
    return ParseStrictInteger(fieldText).value_or(0);
}

} // namespace

bool IsTemplateFileName(const QString &fileName)
{
    const QString baseName = QFileInfo(fileName).completeBaseName();
    QDate date;
    // Besides the date test, characters 8 and 9 of the base name, right after the eight date
    // digits, must be "_t" or "_T"; any extension and folder are ignored.
    return ParseTemplateDate(baseName, date) && baseName.mid(8, 2).compare(u"_t", Qt::CaseInsensitive) == 0;
}

QString ProposedTemplateFileName(const TTemplate &editedTemplate, const QString &dateText)
{
    // A template whose date was changed, or that has no file yet, gets a fresh name from the date;
    // otherwise it keeps its own file.
    if (editedTemplate.Date != dateText || editedTemplate.FileName.isEmpty())
        return dateText + QStringLiteral("_t.xml");
    return editedTemplate.FileName;
}

QString FeeCodeFieldText(const QString &fieldText)
{
    // The width 3 is a minimum with '0' padding: "5" gives "005", while "1234" stays "1234".
    return QStringLiteral("%1").arg(fieldInteger(fieldText), 3, 10, QLatin1Char('0'));
}

Currency ParseFeeAmount(const QString &fieldText, const TRegionalSettings &regional)
{
    QString text;
    for (const QChar c : fieldText) {
        // Blanks always go; the thousands separator goes only when the regional settings define
        // one.
        if (!c.isSpace() && (regional.ThousandSeparator.isNull() || c != regional.ThousandSeparator))
            text.append(c);
    }
    // A comma anywhere makes ',' the decimal separator: "12,50" is read with ',', "12.50" with
    // '.', and a text holding both with ','.
    const QChar separator = text.contains(u',') ? QChar(u',') : QChar(u'.');
    // A text Currency::Parse rejects becomes a default Currency rather than an error.
    return Currency::Parse(text, separator).value_or(Currency());
}

void CheckFeeFields(const TTemplate &editedTemplate, const TFeeData *editing, const QString &codeText,
                    const QString &feeId, Currency amount)
{
    if (codeText.trimmed().isEmpty())
        raise("Fee code must be not empty!");
    if (feeId.trimmed().isEmpty())
        raise("Fee ID must be not empty!");
    const int code = fieldInteger(codeText);
    for (int i = 0; i < editedTemplate.FeeCount(); ++i) {
        const TFeeData *other = editedTemplate.Fee(i);
        // The edited fee is matched by address, so it never clashes with itself; with nullptr
        // while adding, every fee is compared.
        if (other == editing)
            continue;
        // A repeated code alone is allowed: code 5 at 10.00 and code 5 at 20.00 may both exist,
        // but not twice at the same amount.
        if (other->FeeCode() == code && other->Amount() == amount)
            raise("Fee code already exists!");
        if (other->FeeId() == feeId)
            raise("Fee ID already exists!");
    }
}

void CheckStateCode(const TTemplate &editedTemplate, int editingIndex, const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        raise("Country code must be not empty!");
    for (int i = 0; i < editedTemplate.StateCount(); ++i) {
        // Both codes are trimmed and compared without case, so " de" clashes with "DE" unless that
        // state is the one at editingIndex; -1 matches no row.
        if (i != editingIndex && editedTemplate.State(i)->Code().trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            raise("Country code already exists!");
    }
}

namespace {

// The header as drawn for a window 900 pixels wide.
constexpr int HeaderMargin = 8;
constexpr int HeaderFieldTop = 8;
constexpr int HeaderLineStep = 26;
constexpr int HeaderLabelOffset = 4;
constexpr int HeaderLabelHeight = 13;
constexpr int HeaderFieldHeight = 21;
constexpr int NameLabelWidth = 160;
constexpr int NameLeft = 175;
// From the right edge: the date's label and edit, the states fee code's.
constexpr int DateLabelRight = 395;
constexpr int DateLabelWidth = 50;
constexpr int DateRight = 343;
// Wide enough for the longest date in words ("30. September 2026").
constexpr int DateWidth = 145;
constexpr int FeeStatesLabelRight = 188;
constexpr int FeeStatesLabelWidth = 135;
constexpr int FeeStatesRight = 48;
constexpr int FeeStatesWidth = 40;
// Twenty characters of the 11 pixel font and the edit's frame.
constexpr int ReadableNameWidth = 130;

} // namespace

TTemplateHeaderPlaces TemplateHeaderPlaces(int Width)
{
    // The description's edit beside the date on one line, else alone on its own.
    const int besideDate = Width - NameLeft - DateLabelRight - 10;
    // For Width 900, besideDate = 900 - 175 - 395 - 10 = 320, so everything fits on one line. The
    // threshold is Width 710. At Width 600, besideDate is 20, so the date and fee code move down
    // to top 34. The name then spans 600 - 175 - 8 = 417, and Height is 34 + 21 + 8 = 63 instead
    // of 37.
    const bool oneLine = besideDate >= ReadableNameWidth;
    const int rightTop = oneLine ? HeaderFieldTop : HeaderFieldTop + HeaderLineStep;
    const auto label = [](int left, int top, int width) {
        return QRect(left, top + HeaderLabelOffset, width, HeaderLabelHeight);
    };
    const auto field = [](int left, int top, int width) { return QRect(left, top, width, HeaderFieldHeight); };
    // On one line the width is at least 130. Alone on its line, a very narrow header could make it
    // negative, which std::max turns into 0.
    const int nameWidth = oneLine ? besideDate : Width - NameLeft - HeaderMargin;
    // The right-hand fields are anchored to the right edge, e.g. the date's edit starts at 900 -
    // 343 = 557 for Width 900.
    return {.NameLabel = label(HeaderMargin, HeaderFieldTop, NameLabelWidth),
            .Name = field(NameLeft, HeaderFieldTop, std::max(0, nameWidth)),
            .DateLabel = label(Width - DateLabelRight, rightTop, DateLabelWidth),
            .Date = field(Width - DateRight, rightTop, DateWidth),
            .FeeStatesLabel = label(Width - FeeStatesLabelRight, rightTop, FeeStatesLabelWidth),
            .FeeStates = field(Width - FeeStatesRight, rightTop, FeeStatesWidth),
            .Height = rightTop + HeaderFieldHeight + HeaderMargin};
}
