#include "MainWindowRules.h"

#include "AppNumberRules.h"
#include "BatchGridLists.h"
#include "DepositAccountLine.h"
#include "MainDocument.h"
#include "MessageTexts.h"
#include "Payment.h"
#include "StrictInteger.h"
#include "SyncFeeList.h"

#include <QHashFunctions>

#include <algorithm>
#include <vector>

namespace {

// Position 7 (1-based) of a PCT number: the blank between office and year.
constexpr int PctBlankIndex = 6;

// The empty mask texts of the two PCT masks.
const QLatin1String EmptyPctFive("PCT/       /     ");
const QLatin1String EmptyPctSix("PCT/       /      ");

// The four characters at `index` as a number typed into a field; 0 when
// they are none (a half-typed year "20  " is none).
int yearAt(const QString &text, int index)
{
    return ParseStrictInteger(QStringView(text).mid(index, 4), IntegerBlanks::LeadingSpaces).value_or(0);
}

int selectedStatesWithoutDualCode(const TPayment &payment)
{
    int count = 0;
    for (const auto &state : payment.States)
        if (state->Selected && state->DualCode().isEmpty())
            ++count;
    return count;
}

} // namespace

TMainControlStates ControlStatesFor(TMainEditState state, bool hasPayments, bool unitaryChecked)
{
    TMainControlStates states;
    states.DeletePayment = state == esBrowsing && hasPayments;
    states.NewPayment = state < esNoDocument;
    states.CancelOne = state == esEdited;
    states.Document = state < esNoDocument;
    states.AppNumber = states.Document;
    states.UnitaryProcedure = false;
    states.PatentNumber = state < esNoDocument && unitaryChecked;
    return states;
}

TProcedureChoice ProcedureChoice(TProcedure procedure, const QString &appNumberText)
{
    TProcedureChoice choice;
    if (procedure == TProcedure::PCT) {
        choice.ClearAppNumber = true;
        choice.AppNumberMask = PctMaskForYear(0);
    } else if (!appNumberText.startsWith(QLatin1String("JQ"))) {
        choice.ClearAppNumber = true;
        choice.AppNumberMask = JQNumberMask();
    }
    return choice;
}

TDueDateCheck CheckDueDate(const QDate &date, const QDate &today)
{
    TDueDateCheck check;
    if (!date.isValid())
        check.Clear = true;
    else if (date < today)
        check.Warning = MessageText(QStringLiteral("You have selected a due date in the past"));
    return check;
}

bool SettingsIncomplete(const QString &senderName, const QStringList &depositAccounts)
{
    return senderName.isEmpty() || depositAccounts.isEmpty();
}

QList<TFilterComboLine> FilterGroupLines(const TFilterInfoList &list, std::size_t first)
{
    QList<TFilterComboLine> lines;
    if (first >= list.size())
        return lines;
    lines.append({QString(39, QLatin1Char('-')), SeparatorFilterId});
    for (auto it = list.begin() + std::ptrdiff_t(first); it != list.end(); ++it)
        lines.append({(*it)->Name, (*it)->Id});
    return lines;
}

QList<TFilterComboLine> LoadFilterComboLines(TFilterInfoList &list)
{
    list.clear();
    QList<TFilterComboLine> lines{{MessageText(QStringLiteral("Show all fees (default)")), AllFeesFilterId},
                                  {MessageText(QStringLiteral("Show selected fees")), SelectedFeesFilterId}};
    TFilter::LoadFilters(&list, true);
    lines.append(FilterGroupLines(list, 0));
    const std::size_t userFirst = list.size();
    TFilter::LoadFilters(&list, false);
    lines.append(FilterGroupLines(list, userFirst));
    return lines;
}

int AccountLineIndex(const QStringList &lines, const QString &account)
{
    const QString wanted = account.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (TDepositAccountLine::FromListLine(lines[i]).Number() == wanted)
            return i;
    return -1;
}

int AccountLineToChoose(const QStringList &lines, const QString &account)
{
    if (lines.isEmpty())
        return -1;
    return std::max(0, AccountLineIndex(lines, account));
}

TBatchHeader HeaderValues(const QString &sender, const QString &accountLine, const QString &batchReference,
                          const QDate &today)
{
    TBatchHeader header;
    header.SenderName = sender.trimmed();
    header.DepositAccount = TDepositAccountLine::FromListLine(accountLine).Number();
    header.PaymentReference = batchReference.trimmed();
    header.DateProduced = today.toString(QStringLiteral("yyyyMMdd"));
    return header;
}

void StoreHeaderValues(TMainDocument &document, const TBatchHeader &header)
{
    document.SenderName = header.SenderName;
    document.DepositAccount = header.DepositAccount;
    document.PaymentReference = header.PaymentReference;
    document.DateProduced = header.DateProduced;
}

QString DefaultBatchFileName(const QString &documentFileName, const QString &defaultDir, const QDate &today)
{
    if (!documentFileName.isEmpty())
        return documentFileName;
    return defaultDir + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

namespace {

// The hash of `number` upper-cased, as qHash gives it for the text of
// QString::toUpper; a number of plain ASCII, as batches hold, is upper-cased
// on the stack instead of into a string of its own.
quint32 upperNumberHash(const QString &number)
{
    constexpr qsizetype Room = 32;
    if (number.size() <= Room) {
        char16_t upper[Room];
        bool ascii = true;
        for (qsizetype i = 0; ascii && i < number.size(); ++i) {
            const char16_t c = number.at(i).unicode();
            ascii = c < 0x80;
            upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        }
        if (ascii)
            return quint32(qHash(QStringView(upper, number.size())));
    }
    return quint32(qHash(QStringView(number.toUpper())));
}

// Each payment as one word, the hash of its upper-case number above its
// index: sorted, the payments of one number stand together in batch order,
// in a list that is small and quick to sort, where sorting the payments by
// their numbers would fetch two numbers from all over the memory for every
// comparison.
quint64 numberKey(const TPayment &payment, int index)
{
    return quint64(upperNumberHash(payment.AppNumber)) << 32 | quint32(index);
}

// The numbers that more than one payment has, each once, in the order of
// their first payment, from the words of every payment (sorted here).
QStringList repeatedNumbers(const TMainDocument &document, std::vector<quint64> &keys)
{
    std::sort(keys.begin(), keys.end());
    const auto upper = [&document](quint32 index) { return document.GetPayment(int(index))->AppNumber.toUpper(); };
    constexpr quint32 Counted = 0xFFFFFFFF;
    const auto indexOf = [](quint64 key) { return quint32(key); };
    // The first payment of each number that more than one payment has;
    // within one hash the numbers themselves tell (two may share a hash).
    std::vector<int> repeatedFirst;
    for (size_t run = 0, end = 0; run < keys.size(); run = end) {
        for (end = run + 1; end < keys.size() && keys[end] >> 32 == keys[run] >> 32; ++end) {
        }
        for (size_t i = run; end - run > 1 && i < end; ++i) {
            if (indexOf(keys[i]) == Counted)
                continue;
            const QString number = upper(indexOf(keys[i]));
            bool repeated = false;
            for (size_t j = i + 1; j < end; ++j) {
                if (indexOf(keys[j]) != Counted && upper(indexOf(keys[j])) == number) {
                    repeated = true;
                    keys[j] |= Counted;
                }
            }
            if (repeated)
                repeatedFirst.push_back(int(indexOf(keys[i])));
        }
    }
    std::sort(repeatedFirst.begin(), repeatedFirst.end());
    QStringList duplicates;
    for (const int index : repeatedFirst)
        duplicates.append(document.GetPayment(index)->AppNumber);
    return duplicates;
}

// What the fees of one payment fail, in one walk over them: no selected
// fee, else a selected designation fee, paid for fewer than all states,
// whose quantity is not the number of selected states without a dual
// country code.
TPaymentFault feesFault(const TPayment &payment)
{
    const bool hasStates = payment.StateCount() > 0;
    bool chosen = false;
    int countedStates = -1;
    for (int i = 0; i < payment.FeeCount(); ++i) {
        const TFeeData *fee = payment.Fee(i);
        if (!fee->Selected())
            continue;
        chosen = true;
        if (!hasStates)
            break;
        if (fee->FeeCode() == payment.DesignationCode && fee->Quantity < fee->DefaultQuantity()) {
            if (countedStates < 0)
                countedStates = selectedStatesWithoutDualCode(payment);
            if (countedStates != fee->Quantity)
                return TPaymentFault::WrongStateCount;
        }
    }
    return chosen ? TPaymentFault::None : TPaymentFault::NoFeeChosen;
}

} // namespace

TPaymentsReview ReviewPayments(const TMainDocument &document, bool withDuplicateNumbers)
{
    // A save of 100,000 payments runs this first: one walk fetches each
    // payment, its fees and its number once, where a walk per check fetched
    // them from memory again each time.
    TPaymentsReview review;
    std::vector<quint64> keys;
    if (withDuplicateNumbers)
        keys.reserve(size_t(document.PaymentCount()));
    for (int i = 0; i < document.PaymentCount(); ++i) {
        const TPayment &payment = *document.GetPayment(i);
        const TPaymentFault fault = feesFault(payment);
        // A payment without a fee fails before any state count of the batch.
        if (fault == TPaymentFault::NoFeeChosen)
            return {fault, i, {}};
        if (fault == TPaymentFault::WrongStateCount && review.Fault == TPaymentFault::None) {
            review = {fault, i, {}};
            withDuplicateNumbers = false;
        }
        if (withDuplicateNumbers)
            keys.push_back(numberKey(payment, i));
    }
    if (withDuplicateNumbers)
        review.DuplicateNumbers = repeatedNumbers(document, keys);
    return review;
}

QString JQNumberMask()
{
    return QStringLiteral("JQ99999999.9");
}

QString PctMaskForYear(int year)
{
    return year < 2004 ? QStringLiteral("P\\CT/ll 9999/99999") : QStringLiteral("P\\CT/ll 9999/999999");
}

QString PctDisplayText(const QString &storedNumber)
{
    QString text = storedNumber;
    if (text.size() >= PctBlankIndex)
        text.insert(PctBlankIndex, QLatin1Char(' '));
    return text;
}

QString PctStoredNumber(const QString &displayText)
{
    QString number = displayText;
    if (number.size() > PctBlankIndex)
        number.remove(PctBlankIndex, 1);
    return number;
}

int PctYearOfStored(const QString &storedNumber)
{
    return yearAt(storedNumber, 6);
}

static bool isEmptyPctText(const QString &typedText)
{
    return typedText == EmptyPctFive || typedText == EmptyPctSix;
}

int PctYearOfTyped(const QString &typedText)
{
    return isEmptyPctText(typedText) ? 0 : yearAt(typedText, 7);
}

QString PctMaskWhileTyping(const QString &typedText, const QString &current)
{
    return isEmptyPctText(typedText) ? current : PctMaskForYear(PctYearOfTyped(typedText));
}

int FirstZeroAmountFee(const TSyncFeeList &view)
{
    for (int i = 0; i < view.Count(); ++i) {
        const TFeeData *fee = view.Items(i);
        if (fee->Selected() && fee->WritesZeroTotal())
            return i;
    }
    return -1;
}

int DuplicateNumberIndex(const TMainDocument &document, const QString &number, int index)
{
    const TPayment *current = index >= 0 && index < document.PaymentCount() ? document.GetPayment(index) : nullptr;
    for (int i = 0; i < document.PaymentCount(); ++i) {
        const TPayment *payment = document.GetPayment(i);
        if (payment->AppNumber == number && (!current || payment->Id != current->Id))
            return i;
    }
    return -1;
}

TCheckedEntry CheckEntry(const TEntryFields &fields, const TSyncFeeList &view, const TMainDocument &document,
                         int index)
{
    TCheckedEntry entry;
    QString number = fields.AppNumberText;
    if (fields.Unitary) {
        entry.Procedure = QStringLiteral("UP");
        entry.PatentNumber = fields.PatentNumber;
        if (!IsUnitaryPatentNumber(entry.PatentNumber)) {
            throw EAppNumberError(MessageTextArgs(
                QStringLiteral("Incorrect application No.: %s. Please correct. / Incorrect unitary patent No.: %s. "
                               "Please correct"),
                {number, entry.PatentNumber}));
        }
    } else {
        entry.Procedure = fields.Pct ? QStringLiteral("PCT") : QStringLiteral("JQ");
    }
    const bool pct = !fields.Unitary && fields.Pct;
    if (pct)
        number = PctStoredNumber(number);
    CheckAppNumber(number, fields.AppNumberShown, !pct);

    const int zeroRow = FirstZeroAmountFee(view);
    if (zeroRow >= 0) {
        throw EZeroAmountError(
            MessageTextWith(QStringLiteral("The amount for fee %s is zero. Please change the amount."),
                            view.Items(zeroRow)->FeeCodeText()),
            zeroRow);
    }

    entry.AppNumber = number;
    entry.FileReference = fields.FileReference;
    entry.Owner = fields.Owner;
    entry.DueDate = fields.DueDate;
    entry.DuplicateOf = DuplicateNumberIndex(document, number, index);
    return entry;
}

void WriteEntry(TPayment &payment, const TCheckedEntry &entry)
{
    payment.AppNumber = entry.AppNumber;
    payment.Procedure = entry.Procedure;
    payment.PatentNumber = entry.PatentNumber;
    payment.FileReference = entry.FileReference;
    payment.OwnerName = entry.Owner;
    payment.DueDate = entry.DueDate;
}

void CommitFees(TPayment &payment, const TSyncFeeList &view)
{
    for (int i = 0; i < payment.FeeCount(); ++i) {
        TFeeData *fee = payment.Fee(i);
        const int copy = FeeIndexOfId(view, fee->Id);
        if (copy >= 0)
            fee->Assign(*view.Items(copy));
    }
}
