#pragma once

#include "BatchFileLock.h"
#include "Payment.h"
#include "Template.h"
#include "XMLManager.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <libxml/tree.h>

// The open batch: header, payments, the template every payment is built on,
// and the batch file, held under a write lock while it is open.
class TMainDocument
{
public:
    using PaymentCompare = std::function<int(const TPayment &, const TPayment &)>;

    // Takes the template from `templateFileName` and loads `fileName` when it exists.
    explicit TMainDocument(const QString &fileName = QString(), const QString &templateFileName = QString());
    ~TMainDocument();

    TMainDocument(const TMainDocument &) = delete;
    TMainDocument &operator=(const TMainDocument &) = delete;

    // Releases the lock and empties the batch; the template stays.
    void Clear();

    // Reads the template of `fileName` (raises when it is no template) unless
    // the same file with the same fingerprint is loaded already; every
    // payment is re-based on the new template.
    void SetTemplateFile(const QString &fileName);
    QString GetTemplateFile() const;

    // Opens the batch file; reports every failure itself and leaves the
    // document empty then. Never raises. A batch too large for the memory
    // gives "File "%s" is too large to open." and frees what it took.
    void LoadFromFile(const QString &fileName);
    // Validates and writes the batch to `fileName` (or its own file when
    // empty); with `keepOwnName` the document stays on its own file. The
    // write is atomic and the batch stays locked throughout; failures are
    // reported and leave any old file as it was. True when written. Each
    // payment is checked against the DTD and written as it is made, so the
    // batch is never held as a tree, nor its file in memory.
    bool SaveToFile(const QString &fileName, bool keepOwnName);
    // Fills `document`'s root "batch-payment" with the whole batch at once:
    // the tree that SaveToFile makes and writes payment by payment.
    void BuildXml(xmlDocPtr document) const;

    void LockFile();
    void UnlockFile();

    // Hands one line describing a validity error of the batch DTD to OnLog.
    void LogDtdError(const TXmlValidationError &error) const;

    TPayment *AddPayment();
    void DeletePayment(int index);
    TPayment *GetPayment(int index) const;
    int PaymentCount() const { return int(Payments.size()); }
    void SortPayments(const PaymentCompare &compare, QChar order);
    bool HasSelectedFee(int index) const;

    QString DateProduced;
    QString PaymentReference;
    QString SenderName;
    QString DepositAccount;
    std::vector<std::unique_ptr<TPayment>> Payments;
    QString FileName;
    std::unique_ptr<TTemplate> Template;
    QString TemplateFingerprint;
    std::function<void(const QString &)> OnLog;

private:
    // The root's header; raises when the root or one of the elements read is
    // not the batch's. The payments are read as the file is parsed.
    void ReadHeader(xmlNodePtr root);
    void ReadPayment(xmlNodePtr fees);
    // One fee element of a payment as read: selected, without reduction.
    struct TReadFee {
        int Code = 0;
        bool ReductionType = false;
        // The sign follows ReductionType.
        Currency Amount;
        int Quantity = 0;
        Currency Total;
    };

    void MatchFee(TPayment &payment, const TReadFee &read);
    TReadFee ReadPaymentFee(xmlNodePtr fee, int code, QDate &due) const;
    static int FindNearestFee(const TPayment &payment, int code, Currency amount);
    static void ApplyPaymentCountries(xmlNodePtr designation, TPayment &payment);

    TBatchFileLock m_lock;
};

// Makes reading a batch fail as an allocation that finds no memory does
// (std::bad_alloc) when it comes to payment number `payment` (from 1); 0
// turns it off. For tests of a batch too large to open.
void SetPaymentAllocationFailureForTesting(int payment);

// "dd.mm.yyyy" (at least ten characters) to a date.
bool ParseDotDate(const QString &text, QDate &date);
