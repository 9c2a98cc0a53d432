#include "MainDocument.h"
#include "AddressSpaceReserve.h"

#include "AppNumberRules.h"
#include "DeferredMessages.h"
#include "ApplicationTitle.h"
#include "EFOpenError.h"
#include "EListError.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "FileSha1.h"
#include "LongWork.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "SortObjectList.h"
#include "StrictInteger.h"
#include "XMLManager.h"
#include "XmlNodes.h"
#include "XmlValueReaders.h"

#include <QFileInfo>

#include <exception>
#include <new>

#include <malloc.h>

namespace {

constexpr int LastPaymentFeeCode = 899;
constexpr int FirstTwoDigitPCTYear = 1968;
constexpr int LastTwoDigitPCTYear = 2003;
// "PCT/", office, four-digit year, "/", five-digit serial.
constexpr int ShortSerialPCTLength = 16;

QString notValidForDtd()
{
    return MessageText(QStringLiteral("File is not valid for DTD."));
}

// Without a DTD folder no batch can be validated: that, not the file, is
// what the user must hear about.
void requireDtdFolder()
{
    if (MainIniStorage().DTDDir.trimmed().isEmpty())
        throw Exception(MessageText(QStringLiteral("The folder of the DTD files is not set.")));
}

// A batch file that states a selected fee as paying nothing does not open
// again (ReadPaymentFee refuses it): the save refuses it with the reader's
// message, before anything is written.
void requireNoZeroTotal(const std::vector<std::unique_ptr<TPayment>> &payments)
{
    for (const std::unique_ptr<TPayment> &payment : payments) {
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData *fee = payment->Fee(i);
            if (fee->Selected() && fee->WritesZeroTotal())
                throw Exception(MessageTextWith(
                    QStringLiteral("The amount for fee %s is zero. Please change the amount."), fee->FeeCodeText()));
        }
    }
}

void showLocked(const QString &fileName)
{
    MessageNotifier().Show(TMsgDlgType::mtWarning, ApplicationTitle(), LockedFileMessage(fileName),
                           {QStringLiteral("&OK")});
}

// The fee ID of a fee that reading appends: the code with the template's
// letter suffixes while they last. A batch may hold more fees of one code
// than there are letters, so beyond them a number follows the last letter
// ("001z1", "001z2", ...): the batch still opens whole.
QString appendedFeeId(const TPayment &payment, const TFeeData &fee)
{
    try {
        return payment.MakeUniqueFeeId(fee.FeeCodeText(), &fee);
    } catch (const EAbort &) {
    }
    for (int number = 1;; ++number) {
        const QString candidate = fee.FeeCodeText() + QLatin1Char('z') + QString::number(number);
        if (!payment.Fees.FindByFeeId(candidate))
            return candidate;
    }
}

// `procedure`, or for one of the known procedures its shared text: a batch
// then holds one copy of each, not one per payment.
QString knownProcedure(const QString &procedure)
{
    static const QString known[] = {QStringLiteral("JQ"), QStringLiteral("PCT"), QStringLiteral("UP")};
    for (const QString &text : known) {
        if (procedure == text)
            return text;
    }
    return procedure;
}

xmlNodePtr requiredChild(xmlNodePtr parent, const char *name)
{
    const xmlNodePtr child = XmlNodes::FirstChildElement(parent, name);
    if (!child)
        throw Exception(notValidForDtd());
    return child;
}

// Up to 2003 PCT numbers carried a two-digit year, and the file keeps that form.
// The file keeps the two-digit year of a PCT number up to 2003, which only
// the five-digit serial of those years allows: a six-digit serial (possible
// in a file) is written in the stored form, so that it reads back the same.
QString writtenAppNumber(const QString &number)
{
    if (!number.contains(QLatin1String("PCT")) || number.size() != ShortSerialPCTLength)
        return number;
    const int year = ParseStrictInteger(number.mid(6, 4)).value_or(0);
    if (year < FirstTwoDigitPCTYear || year > LastTwoDigitPCTYear)
        return number;
    return QString(number).remove(6, 2);
}

void appendDocumentId(xmlNodePtr fees, const QString &number, const char *kind)
{
    const xmlNodePtr documentId = XmlNodes::AppendElement(fees, "document-id");
    XmlNodes::AppendTextElement(documentId, "country", QStringLiteral("JQ"));
    XmlNodes::AppendTextElement(documentId, "doc-number", number);
    XmlNodes::AppendTextElement(documentId, "kind", QString::fromLatin1(kind));
}

// The states a designation fee lists: each selected state, of a dual group
// only the state that heads it.
QStringList writtenCountries(const TPayment &payment)
{
    QStringList codes;
    for (const TBlockPtr<TStateData> &state : payment.States) {
        if (!state->Selected)
            continue;
        const QString group = payment.DualGroupOf(state->Code());
        if (group.isEmpty() || group.startsWith(state->Code() + QLatin1Char('/')))
            codes.append(state->Code());
    }
    return codes;
}

void selectStates(TPayment &payment, const QStringList &codes)
{
    for (const QString &code : codes) {
        const auto state = std::find_if(payment.States.begin(), payment.States.end(),
                                        [&code](const TBlockPtr<TStateData> &s) { return s->Code() == code; });
        if (state != payment.States.end())
            (*state)->Selected = true;
        else
            payment.AddState(std::make_unique<TStateData>(true, code, QString(), QString(), QString(), QString()));
    }
}

// The fee total that a batch file states beside the amount per unit and the
// quantity. Both amounts are written cut to whole cents, the amount per unit
// before the multiplication and the total after it, so quantity × the amount
// per unit can fall short of the written total by less than a cent a unit
// (123.795 a unit, 3 units: written 123.79 and 371.38, product 371.37). The
// written total is the one that was shown and counted in the batch total.
// A total that is missing, no amount, or further from the product than that
// cut explains leaves the product: the file's own figures then disagree.
// The sign is the product's, as the amount's follows the reduction flag.
Currency statedFeeTotal(xmlNodePtr fee, Currency product, int quantity)
{
    const std::optional<Currency> written = ReadElementAmount(fee, "fee-total-amount");
    if (!written)
        return product;
    const Currency shortfall = written->Abs() - product.Abs();
    const Currency centPerUnit = Currency::FromRaw(qAbs(qint64(quantity)) * (Currency::Scale / 100));
    if (shortfall < Currency() || shortfall >= centPerUnit)
        return product;
    return product < Currency() ? -written->Abs() : written->Abs();
}

Currency batchTotal(const TMainDocument &document)
{
    Currency total;
    for (const std::unique_ptr<TPayment> &payment : document.Payments) {
        for (int i = 0; i < payment->FeeCount(); ++i) {
            const TFeeData *fee = payment->Fee(i);
            if (fee->Selected())
                total += fee->PayableTotal();
        }
    }
    return total;
}

// Fills the root of a new batch file with everything but the payments:
// header, an empty detail, the trailer with the batch total and the payment
// count. Answers the detail element.
xmlNodePtr buildBatchFrame(const TMainDocument &document, xmlDocPtr xml)
{
    const QChar decimal = TRegionalSettings::Current().DecimalSeparator;
    const xmlNodePtr root = XmlNodes::RootElement(xml);
    for (const char *attribute : {"dtd-version", "date-produced", "ro"})
        XmlNodes::SetAttribute(root, QString::fromLatin1(attribute), QString());

    const xmlNodePtr header = XmlNodes::AppendElement(root, "header");
    const xmlNodePtr sender = XmlNodes::AppendElement(header, "sender");
    XmlNodes::AppendTextElement(sender, "name", document.SenderName);
    XmlNodes::AppendTextElement(sender, "registered-number", QString());
    XmlNodes::AppendTextElement(header, "send-date", document.DateProduced);
    const xmlNodePtr mode = XmlNodes::AppendElement(header, "mode-of-payment");
    XmlNodes::SetAttribute(mode, QStringLiteral("payment-type"), QStringLiteral("deposit"));
    XmlNodes::AppendTextElement(XmlNodes::AppendElement(mode, "deposit-account"),
                                QStringLiteral("account-no"), document.DepositAccount);
    XmlNodes::AppendTextElement(header, "payment-reference-id", document.PaymentReference);

    const xmlNodePtr detail = XmlNodes::AppendElement(root, "detail");
    const xmlNodePtr trailer = XmlNodes::AppendElement(root, "trailer");
    XmlNodes::AppendCopy(trailer, mode);
    const xmlNodePtr total =
        XmlNodes::AppendTextElement(trailer, "batch-pay-total-amount", batchTotal(document).ToShortText(decimal));
    XmlNodes::SetAttribute(total, QStringLiteral("currency"), QString());
    XmlNodes::AppendTextElement(trailer, "total-records", QString::number(document.PaymentCount()));
    return detail;
}

// One payment's fees element, appended to the batch's detail.
void appendPayment(xmlNodePtr detail, const TPayment &payment, QChar decimal)
{
    const xmlNodePtr fees = XmlNodes::AppendElement(detail, "fees");
    XmlNodes::SetAttribute(fees, QStringLiteral("procedure"), payment.Procedure);
    appendDocumentId(fees, writtenAppNumber(payment.AppNumber), "application");
    if (!payment.PatentNumber.isEmpty())
        appendDocumentId(fees, payment.PatentNumber, "publication");
    XmlNodes::AppendTextElement(fees, "file-reference-id", payment.FileReference);
    XmlNodes::AppendTextElement(fees, "owner", payment.OwnerName);
    for (int i = 0; i < payment.FeeCount(); ++i) {
        const TFeeData *fee = payment.Fee(i);
        if (!fee->Selected())
            continue;
        const xmlNodePtr element = XmlNodes::AppendElement(fees, "fee");
        XmlNodes::AppendTextElement(element, "type-of-fee", fee->FeeCodeText());
        XmlNodes::AppendTextElement(element, "fee-sub-amount",
                                    fee->Amount().PayableCut2(1, fee->Reduction).ToShortText(decimal));
        XmlNodes::AppendTextElement(element, "fee-factor", QString::number(fee->Quantity));
        XmlNodes::AppendTextElement(element, "fee-total-amount", fee->PayableTotal().ToShortText(decimal));
        if (payment.DueDate.isValid())
            XmlNodes::AppendTextElement(element, "fee-date-due", payment.DueDateText());
        if (fee->FeeCode() == payment.DesignationCode && fee->Quantity < fee->DefaultQuantity()
            && payment.StateCount() > 0) {
            for (const QString &code : writtenCountries(payment))
                XmlNodes::AppendTextElement(element, "country", code);
        }
    }
}

// What the message that a batch is too large needs of address space: its
// window, pictures and the libraries they load.
constexpr size_t MessageAddressSpace = size_t(64) << 20;

// After an allocation failed: the address space held back, and the memory
// the work freed (the parsed or built tree, the payments read), go back to
// the system, or the program keeps the memory for good and the message
// saying what happened cannot be built.
void releaseForMessage(TAddressSpaceReserve &reserve)
{
    reserve.Release();
    ::malloc_trim(0);
}

int &failingPayment()
{
    static int payment = 0;
    return payment;
}

} // namespace

void SetPaymentAllocationFailureForTesting(int payment)
{
    failingPayment() = payment;
}

TMainDocument::TMainDocument(const QString &fileName, const QString &templateFileName)
    : Template(std::make_unique<TTemplate>())
{
    SetTemplateFile(templateFileName);
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        LoadFromFile(fileName);
}

TMainDocument::~TMainDocument() = default;

void TMainDocument::Clear()
{
    UnlockFile();
    Payments.clear();
    OnLog = nullptr;
    PaymentReference.clear();
    SenderName.clear();
    DateProduced.clear();
    DepositAccount.clear();
    FileName.clear();
}

void TMainDocument::SetTemplateFile(const QString &fileName)
{
    const bool same = Template && fileName == Template->FileName;
    if (same && QFileInfo(fileName).isFile() && FileSha1Hex(fileName) == TemplateFingerprint)
        return;
    auto loaded = std::make_unique<TTemplate>(fileName);
    Template = std::move(loaded);
    Template->LoadFees(false);
    Template->LoadStates();
    TemplateFingerprint = QFileInfo(fileName).isFile() ? FileSha1Hex(fileName) : QString();
    for (const std::unique_ptr<TPayment> &payment : Payments)
        payment->ApplyTemplate(*Template);
}

QString TMainDocument::GetTemplateFile() const
{
    return Template ? Template->FileName : QString();
}

void TMainDocument::LockFile()
{
    if (!FileName.isEmpty())
        m_lock.Acquire(FileName);
}

void TMainDocument::UnlockFile()
{
    m_lock.Release();
}

TPayment *TMainDocument::AddPayment()
{
    auto payment = std::make_unique<TPayment>();
    payment->Assign(*Template);
    Payments.push_back(std::move(payment));
    return Payments.back().get();
}

void TMainDocument::DeletePayment(int index)
{
    GetPayment(index);
    Payments.erase(Payments.begin() + index);
}

TPayment *TMainDocument::GetPayment(int index) const
{
    if (index < 0 || index >= PaymentCount())
        throw EListError(index);
    return Payments[size_t(index)].get();
}

void TMainDocument::SortPayments(const PaymentCompare &compare, QChar order)
{
    SortObjectList(Payments, 0, PaymentCount() - 1, compare, order);
}

bool TMainDocument::HasSelectedFee(int index) const
{
    const TPayment *payment = GetPayment(index);
    for (int i = 0; i < payment->FeeCount(); ++i) {
        if (payment->Fee(i)->Selected())
            return true;
    }
    return false;
}

void TMainDocument::LoadFromFile(const QString &fileName)
{
    Clear();
    FileName = fileName;
    if (!QFileInfo(fileName).isFile())
        return;
    // Held back while the batch is read, and given back when the memory ran
    // out, so that the message saying so can be made.
    TAddressSpaceReserve reserve(MessageAddressSpace);
    try {
        requireDtdFolder();
        const QString &dtd = MainIniStorage().BatchDtdPath;
        const QString &olderDtd = MainIniStorage().OldBatchDtdPath;
        if (dtd.isEmpty())
            throw Exception(notValidForDtd());
        // The payments are read while the file is parsed, so that its tree
        // is never held whole; what reading shows or raises counts only once
        // the file has turned out valid, as if it had been read afterwards.
        TDeferredMessages warnings;
        std::exception_ptr readError;
        const TXmlStreamedElements payments {"detail", "fees", [this, &readError](xmlNodePtr fees) {
                                                 if (readError)
                                                     return;
                                                 TLongWork::Tick();
                                                 try {
                                                     if (PaymentCount() + 1 == failingPayment())
                                                         throw std::bad_alloc();
                                                     ReadPayment(fees);
                                                 } catch (...) {
                                                     readError = std::current_exception();
                                                 }
                                             }};
        TXMLManager xml;
        if (xml.ParseXmlFileStreamed(fileName, {dtd, olderDtd}, payments) < 0)
            throw Exception(notValidForDtd());
        LockFile();
        ReadHeader(XmlNodes::RootElement(xml.Document()));
        warnings.Replay();
        if (readError)
            std::rethrow_exception(readError);
    } catch (const EFOpenError &) {
        Clear();
        showLocked(fileName);
    } catch (const std::bad_alloc &) {
        Clear();
        releaseForMessage(reserve);
        ShowPlainMessage(MessageTextWith(QStringLiteral("File \"%s\" is too large to open."), fileName));
    } catch (const std::exception &error) {
        Clear();
        ShowPlainMessage(ExceptionText(error));
    }
}

void TMainDocument::ReadHeader(xmlNodePtr root)
{
    if (XmlNodes::Name(root) != QLatin1String("batch-payment"))
        throw Exception(notValidForDtd());
    const xmlNodePtr header = requiredChild(root, "header");
    const xmlNodePtr sender = requiredChild(header, "sender");
    DateProduced = ReadElementText(header, QStringLiteral("send-date"));
    SenderName = ReadElementText(sender, QStringLiteral("name"));
    PaymentReference = ReadElementText(header, QStringLiteral("payment-reference-id"));
    const xmlNodePtr mode = requiredChild(header, "mode-of-payment");
    const xmlNodePtr account = XmlNodes::FirstChildElement(mode, QStringLiteral("deposit-account"));
    DepositAccount = account ? ReadElementText(account, QStringLiteral("account-no")) : QString();
    requiredChild(root, "detail");
}

void TMainDocument::ReadPayment(xmlNodePtr fees)
{
    TPayment &payment = *AddPayment();
    const QString procedure = knownProcedure(XmlNodes::Attribute(fees, "procedure"));
    QString number;
    bool isJQ = false;
    for (xmlNodePtr documentId = requiredChild(fees, "document-id"); documentId;
         documentId = XmlNodes::NextSiblingElement(documentId, "document-id")) {
        const QString raw = ReadElementText(documentId, "doc-number");
        const bool application =
            XmlNodes::TextContentIs(XmlNodes::FirstChildElement(documentId, "kind"), "application");
        if (application || !IsUnitaryPatentNumber(raw))
            number = raw;
        NormalizeAppNumber(number, isJQ);
        CheckAppNumber(number, raw, isJQ);
        payment.AppNumber = number;
        if (!application && procedure != QLatin1String("JQ") && procedure != QLatin1String("PCT"))
            payment.PatentNumber = raw;
    }
    payment.Procedure = procedure;
    if (procedure.isEmpty()) {
        // The older form names no procedure: the numbers tell it.
        payment.Procedure = IsUnitaryPatentNumber(payment.PatentNumber) ? QStringLiteral("UP")
                            : isJQ                                      ? QStringLiteral("JQ")
                                                                        : QStringLiteral("PCT");
        if (payment.Procedure != QLatin1String("UP"))
            payment.PatentNumber.clear();
    }
    payment.FileReference = ReadElementText(fees, "file-reference-id");
    payment.OwnerName = ReadElementText(fees, "owner");

    QDate due;
    // The first fee whose code, read without a warning, is the designation code.
    xmlNodePtr designation = nullptr;
    for (xmlNodePtr fee = XmlNodes::FirstChildElement(fees, "fee"); fee; fee = XmlNodes::NextSiblingElement(fee, "fee")) {
        // The code is read once; only a code that is no integer is read
        // again, for what the readers make of it.
        const xmlNodePtr typeOfFee = XmlNodes::FirstChildElement(fee, "type-of-fee");
        const std::optional<qint32> strictCode = ReadStrictIntegerOf(typeOfFee);
        if (!designation && payment.DesignationCode > 0
            && (strictCode ? *strictCode : ReadIntegerOf(typeOfFee, QString(), false)) == payment.DesignationCode)
            designation = fee;
        // An empty code is how the import writes a row without a fee: it is
        // skipped silently. Any other code that is no integer is reported by
        // the reader and the fee skipped.
        if (!strictCode && XmlNodes::TextContent(typeOfFee).trimmed().isEmpty())
            continue;
        const int code = strictCode ? *strictCode : ReadElementInteger(fee, "type-of-fee", true);
        if (code < 1 || code > LastPaymentFeeCode)
            continue;
        MatchFee(payment, ReadPaymentFee(fee, code, due));
    }
    payment.DueDate = due;
    ApplyPaymentCountries(designation, payment);
}

TMainDocument::TReadFee TMainDocument::ReadPaymentFee(xmlNodePtr fee, int code, QDate &due) const
{
    if (!due.isValid())
        ParseDotDate(ReadElementText(fee, "fee-date-due"), due);
    TReadFee read;
    read.Code = code;
    const Currency amount = ReadElementCurrency(fee, "fee-sub-amount");
    // A reduction keeps its sign: written negative, or a reduction code of the template.
    TFeeCodeBuffer codeText;
    read.ReductionType = amount < Currency() || Template->IsReductionCode(FeeCodeText(code, codeText));
    read.Amount = read.ReductionType ? -amount.Abs() : amount.Abs();
    read.Quantity = ReadElementInteger(fee, "fee-factor", true);
    read.Total = statedFeeTotal(fee, read.Amount.Payable(read.Quantity, Currency()), read.Quantity);
    if (read.Total.IsZero() && read.Code != 0)
        throw Exception(MessageTextWith(QStringLiteral("The amount for fee %s is zero. Please change the amount."),
                                        FeeCodeText(read.Code)));
    return read;
}

void TMainDocument::MatchFee(TPayment &payment, const TReadFee &read)
{
    TFeeData *candidate = nullptr;
    int sameCode = 0;
    for (int i = 0; i < payment.FeeCount(); ++i) {
        if (payment.Fee(i)->FeeCode() == read.Code) {
            ++sameCode;
            candidate = payment.Fee(i);
        }
    }
    if (sameCode > 1) {
        candidate = nullptr;
        for (int i = 0; i < payment.FeeCount(); ++i) {
            TFeeData *fee = payment.Fee(i);
            if (fee->FeeCode() == read.Code && fee->Amount() == read.Amount)
                candidate = fee;
        }
        if (!candidate) {
            const int nearest = FindNearestFee(payment, read.Code, read.Amount);
            candidate = nearest >= 0 ? payment.Fee(nearest) : nullptr;
        }
    }
    if (!candidate || candidate->Selected()) {
        // A fee of its own, with the code as ID and no description.
        TFeeData copied;
        copied.SetSelected(true);
        copied.SetFeeCode(read.Code);
        copied.SetReductionType(read.ReductionType);
        copied.SetAmount(read.Amount);
        copied.Quantity = read.Quantity;
        copied.Total = read.Total;
        auto added = std::make_unique<TFeeData>();
        TFeeData *fee = added.get();
        payment.AddFee(std::move(added));
        fee->Assign(copied);
        fee->SetFeeId(appendedFeeId(payment, *fee));
        return;
    }
    candidate->SetSelected(true);
    candidate->Quantity = read.Quantity;
    if (read.ReductionType)
        candidate->SetReductionType(true);
    candidate->SetAmount(read.Amount);
    candidate->Total = read.Total;
}

int TMainDocument::FindNearestFee(const TPayment &payment, int code, Currency amount)
{
    int above = -1;
    int largest = -1;
    for (int i = 0; i < payment.FeeCount(); ++i) {
        const TFeeData *fee = payment.Fee(i);
        if (fee->FeeCode() != code)
            continue;
        if (fee->Amount() > amount && (above < 0 || fee->Amount() < payment.Fee(above)->Amount()))
            above = i;
        if (fee->Amount() > Currency() && (largest < 0 || fee->Amount() > payment.Fee(largest)->Amount()))
            largest = i;
    }
    return above >= 0 ? above : largest;
}

void TMainDocument::ApplyPaymentCountries(xmlNodePtr designation, TPayment &payment)
{
    if (payment.DesignationCode <= 0 || !designation)
        return;
    // Countries are listed only below the designation fee's default quantity,
    // so only there are they read.
    int defaultQuantity = 0;
    for (int i = payment.FeeCount() - 1; i >= 0; --i) {
        const TFeeData *fee = payment.Fee(i);
        if (fee->FeeCode() == payment.DesignationCode && (defaultQuantity == 0 || fee->Selected()))
            defaultQuantity = fee->DefaultQuantity();
    }
    if (ReadElementInteger(designation, "fee-factor", false) >= defaultQuantity)
        return;

    QStringList codes;
    for (xmlNodePtr country = XmlNodes::FirstChildElement(designation, "country"); country;
         country = XmlNodes::NextSiblingElement(country, "country"))
        codes.append(XmlNodes::TextContent(country));
    const qsizetype listed = codes.size();
    for (qsizetype i = 0; i < listed; ++i) {
        const QString group = payment.DualGroupOf(codes.at(i));
        for (const QStringView member : QStringView(group).tokenize(u'/', Qt::SkipEmptyParts)) {
            if (!codes.contains(member))
                codes.append(member.toString());
        }
    }
    selectStates(payment, codes);
}

bool TMainDocument::SaveToFile(const QString &fileName, bool keepOwnName)
{
    const QString target = fileName.isEmpty() ? FileName : fileName;
    if (target.isEmpty())
        return false;
    // Held back while the file is built, as while one is read.
    TAddressSpaceReserve reserve(MessageAddressSpace);
    try {
        requireDtdFolder();
        requireNoZeroTotal(Payments);
        const QString &dtd = MainIniStorage().BatchDtdPath;
        TXMLManager xml;
        xml.SetDocument(xml.NewDocument(QStringLiteral("batch-payment"), dtd));
        buildBatchFrame(*this, xml.Document());
        // Each payment is made, checked against the DTD, written and freed
        // in turn: the tree never holds the whole batch, nor memory the file.
        const QChar decimal = TRegionalSettings::Current().DecimalSeparator;
        size_t next = 0;
        const TXmlStreamedChildren payments {"detail", [this, &next, decimal](xmlNodePtr detail) {
                                                 if (next == Payments.size())
                                                     return false;
                                                 TLongWork::Tick();
                                                 appendPayment(detail, *Payments[next++], decimal);
                                                 return true;
                                             }};
        m_lock.ReplaceFile(
            target,
            [&xml, &dtd, &payments](const TFileReplacement::TChunkSink &sink) {
                bool refused = false;
                const auto write = [&sink, &refused](const char *bytes, qsizetype length) {
                    refused = !sink(bytes, length);
                    return !refused;
                };
                if (!xml.WriteXmlStreamed(dtd, payments, write) && !refused)
                    throw Exception(notValidForDtd());
                return !refused;
            },
            !keepOwnName);
        if (!keepOwnName)
            FileName = target;
        return true;
    } catch (const EFOpenError &) {
        showLocked(target);
    } catch (const std::bad_alloc &error) {
        // Nothing was written and the batch is as it was; the document built
        // for the file is freed by now.
        releaseForMessage(reserve);
        ShowPlainMessage(ExceptionText(error));
    } catch (const Exception &error) {
        ShowPlainMessage(error.Message());
    }
    return false;
}

void TMainDocument::BuildXml(xmlDocPtr document) const
{
    const xmlNodePtr detail = buildBatchFrame(*this, document);
    const QChar decimal = TRegionalSettings::Current().DecimalSeparator;
    for (const std::unique_ptr<TPayment> &payment : Payments)
        appendPayment(detail, *payment, decimal);
}

void TMainDocument::LogDtdError(const TXmlValidationError &error) const
{
    if (!OnLog)
        return;
    const QLatin1String quote("\"");
    QString message = error.Message;
    const qsizetype separator = message.indexOf(QLatin1String(" -- "));
    if (separator >= 0)
        message.remove(0, separator + 4);
    QString line = QStringLiteral("DTD VALIDATION ERROR: ") + quote + message + quote + QLatin1Char(' ');
    if (error.Line >= 0)
        line += QStringLiteral(" at line %1; ").arg(error.Line);
    if (!error.ElementName.isEmpty()) {
        line += QStringLiteral("Element name: ") + quote + error.ElementName + quote + QStringLiteral(". ");
        if (!error.AttributeName.isEmpty())
            line += QStringLiteral("Element name: ") + quote + error.ElementName + QStringLiteral(", ")
                    + error.AttributeName + quote + QStringLiteral(". ");
    }
    OnLog(line);
}

bool ParseDotDate(const QString &text, QDate &date)
{
    if (text.size() <= 9)
        return false;
    const auto number = [&text](int first, int count) {
        return ParseStrictInteger(text.mid(first - 1, count)).value_or(0);
    };
    const QDate parsed(number(7, 4), number(4, 2), number(1, 2));
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}
