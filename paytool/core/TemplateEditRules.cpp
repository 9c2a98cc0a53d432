#include "TemplateEditRules.h"

#include "Exceptions.h"
#include "FeeData.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "Template.h"

#include <QDate>
#include <QFileInfo>

namespace {

[[noreturn]] void raise(const char *messageKey)
{
    throw Exception(MessageText(QString::fromLatin1(messageKey)));
}

int fieldInteger(const QString &fieldText)
{
    return ParseStrictInteger(fieldText).value_or(0);
}

} // namespace

bool IsTemplateFileName(const QString &fileName)
{
    const QString baseName = QFileInfo(fileName).completeBaseName();
    QDate date;
    return ParseTemplateDate(baseName, date) && baseName.mid(8, 2).compare(u"_t", Qt::CaseInsensitive) == 0;
}

QString ProposedTemplateFileName(const TTemplate &editedTemplate, const QString &dateText)
{
    if (editedTemplate.Date != dateText || editedTemplate.FileName.isEmpty())
        return dateText + QStringLiteral("_t.xml");
    return editedTemplate.FileName;
}

QString FeeCodeFieldText(const QString &fieldText)
{
    return QStringLiteral("%1").arg(fieldInteger(fieldText), 3, 10, QLatin1Char('0'));
}

Currency ParseFeeAmount(const QString &fieldText, const TRegionalSettings &regional)
{
    QString text;
    for (const QChar c : fieldText) {
        if (!c.isSpace() && (regional.ThousandSeparator.isNull() || c != regional.ThousandSeparator))
            text.append(c);
    }
    const QChar separator = text.contains(u',') ? QChar(u',') : QChar(u'.');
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
        if (other == editing)
            continue;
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
        if (i != editingIndex && editedTemplate.State(i)->Code().trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            raise("Country code already exists!");
    }
}
