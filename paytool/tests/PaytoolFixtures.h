#pragma once

#include "Currency.h"
#include "Exceptions.h"
#include "MainWindowRules.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class TFeeData;
class TMainDocument;
class TPayment;

// What the payment tool's tests share: the program folder the build lays out,
// a started program on it, and short ways to fill in payments.
namespace PaytoolFixtures {

// The program folder of the build, with its DTDs and templates.
QString installedDir();

// An amount written with a decimal point.
Currency money(const char *text);

// The JQ application number with the right check digit for `eightDigits`.
QString validJQ(const QString &eightDigits);

// Whether xmllint finds `file` valid against its own DOCTYPE in `dtdDir`;
// what xmllint said fails the calling test.
bool xmllintValid(const QString &file, const QString &dtdDir);

TFeeData *feeById(TPayment &payment, const char *id);

// Selects fee `id` with `quantity`, optionally with its own amount and a reduction.
void selectFee(TPayment &payment, const char *id, int quantity, const char *amount = nullptr,
               const char *reduction = nullptr);

// Selects exactly the states in `codes`.
void selectStates(TPayment &payment, const QStringList &codes);

// The codes of the selected states, in the payment's order.
QStringList selectedStates(const TPayment &payment);

// A realistic batch on the installed template: its reference and deposit
// account, and a JQ payment (a reduction fee, an own amount with a reduction
// and a designation fee for some states, one of them a dual group, an owner
// and a file reference with characters the file formats must quote), a PCT
// payment from before 2004 with its own reduced amount, one from 2004 and a
// UP payment.
void addFourPayments(TMainDocument &document);

// A valid batch of `payments` equal JQ payments on application `number`,
// each with the online filing fee: what the opens under an address-space
// limit read.
QByteArray manyPaymentsBatchXml(const QByteArray &number, int payments);
// The same with the number `numberOf`(i) in payment i (from 0).
QByteArray manyPaymentsBatchXml(const std::function<QByteArray(int)> &numberOf, int payments);

// A size of this process's address space from /proc/self/status, in bytes:
// "VmSize:" (mapped now) or "VmPeak:" (most so far); -1 when unreadable.
qint64 addressSpaceBytes(const char *field);

// While alive (or until Lift), this process may map only what it maps now
// and `allowed` bytes more (the soft RLIMIT_AS, as `ulimit -v` sets it; 0:
// no limit). The hard limit stays, so the limit can be lifted again, to see
// that the program goes on.
class TAddressSpaceLimit
{
public:
    explicit TAddressSpaceLimit(qint64 allowed);
    ~TAddressSpaceLimit() { Lift(); }
    TAddressSpaceLimit(const TAddressSpaceLimit &) = delete;
    TAddressSpaceLimit &operator=(const TAddressSpaceLimit &) = delete;

    void Lift();
    // What was mapped when the limit was set ("VmSize:").
    qint64 InUse() const { return m_inUse; }

private:
    qint64 m_inUse = 0;
    bool m_limited = false;
    quint64 m_softLimit = 0;
};

// One run of a child test of this test program under an address-space limit:
// how it ended and its "RESULT <key> <value>" lines. The child finds
// "`allowed`;`large`;`small`" in the environment variable `variable`.
struct TAddressSpaceChildRun {
    bool normalExit = false;
    int exitCode = -1;
    QMap<QByteArray, QByteArray> results;
    QByteArray output; // standard output and error, for a failure's message
    QByteArray result(const char *key) const { return results.value(key); }
};
// With `wholeLimit` above 0 the child runs under that address-space limit
// from its start (set between fork and exec, as `ulimit -v` before a start).
TAddressSpaceChildRun runAddressSpaceChild(const char *variable, const char *test, qint64 allowed,
                                           const QString &large, const QString &small, qint64 wholeLimit = 0);

// A payment tool started on the installed program folder, with its settings
// store; stopped again, with clock and regional settings reset, after each test.
class InstalledProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the template and batch DTD settings at `dtdDir`.
    static void useDtdDir(const QString &dtdDir);
};

// A program folder of its own holding the default settings file the build
// generated, and fresh common folders, so that each test starts on a machine
// that never ran the program. Tests add the files they need and start it.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void start();
    virtual void shutdown();

    QString programDir, appData, documents;
};

// The fee rows of the installed template in force with all fees shown: 0
// and 1 share fee code 001, 3 is the designation fee (default quantity 7).
constexpr int OnlineFiling = 0;
constexpr int PaperFiling = 1;
constexpr int SearchFee = 2;
constexpr int DesignationFee = 3;

// The entry of a JQ payment numbered `number` as the window hands it over:
// shown as typed, owner "Owner", due on 2 January 2027.
inline TEntryFields jqEntry(const QString &number)
{
    TEntryFields fields;
    fields.AppNumberText = number;
    fields.AppNumberShown = number;
    fields.Owner = QStringLiteral("Owner");
    fields.DueDate = QDate(2027, 1, 2);
    return fields;
}

// The message `step` raised, "" when it passed.
template <typename Step>
QString raisedBy(Step step)
{
    try {
        step();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QString();
}

} // namespace PaytoolFixtures
