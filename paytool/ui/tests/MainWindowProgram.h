#pragma once

#include "Clock.h"
#include "FeeData.h"
#include "FileUtils.h"
#include "FormMain.h"
#include "IniFile.h"
#include "MLTranslate.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "RegNoCheck.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The payment tool started from the build's program folder with fresh
// common folders, a sender and one deposit account in its settings, and a
// clock on 5 March 2026, when the template of 1 January 2026 is in force:
// what the main window's tests start from.
class MainWindowProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("BRENVIK_COMMON_APPDATA", TestEnvironment::freshDir(QStringLiteral("appdata")).toLocal8Bit());
        qputenv("BRENVIK_COMMON_DOCUMENTS", TestEnvironment::freshDir(QStringLiteral("documents")).toLocal8Bit());
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        PaytoolUnitStart();
        LoadMessageTexts();
        MainIniStorage().SenderName = QStringLiteral("Sender Ltd");
        MainIniStorage().DepAccounts = {QStringLiteral("28000001=First Holder")};
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }

    void TearDown() override
    {
        Clock::reset();
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    // The JQ number of `eightDigits` with its check digit.
    static QString jq(const char *eightDigits)
    {
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QString number = QString::fromLatin1(eightDigits) + QLatin1Char('.') + QLatin1Char(digit);
            if (CheckRegNoNone(number))
                return QStringLiteral("JQ") + number;
        }
        return {};
    }

    // The template in force on the clock's date.
    static QString templateFile()
    {
        return ExcludeSlash(MainIniStorage().TemplateDir) + QStringLiteral("/20260101_t.xml");
    }

    // Writes `file`: a batch on the template in force from "File Sender" on
    // `account` with reference "REF-1", one payment per number (PCT or JQ as
    // the number tells, owned by "Owner of " + number) with the online filing
    // fee 001 selected; `prepare` may change the document before it is
    // written. The batch's lock goes with its document before a window
    // opens it.
    static void writeBatch(const QString &file, const QStringList &numbers, const QString &account,
                           const std::function<void(TMainDocument &)> &prepare = {})
    {
        TMainDocument document(QString(), templateFile());
        document.SenderName = QStringLiteral("File Sender");
        document.DepositAccount = account;
        document.PaymentReference = QStringLiteral("REF-1");
        for (const QString &number : numbers) {
            TPayment *payment = document.AddPayment();
            payment->AppNumber = number;
            payment->Procedure = number.startsWith(QLatin1String("PCT")) ? QStringLiteral("PCT") : QStringLiteral("JQ");
            payment->OwnerName = QStringLiteral("Owner of ") + number;
            payment->Fees.FindByFeeId(QStringLiteral("001"))->SetSelected(true);
        }
        if (prepare)
            prepare(document);
        ASSERT_TRUE(document.SaveToFile(file, false));
    }

    // A main window that skips its first activation, shown with `file` open.
    static std::unique_ptr<TFormMain> openWindow(const QString &file)
    {
        auto form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        form->show();
        form->OpenDocument(file);
        return form;
    }
};

// The same program in another language ("en", "de", "fr"): its settings name
// the language and the dictionary and message texts are loaded for it;
// English again afterwards.
class MainWindowProgramInLanguage : public MainWindowProgram
{
protected:
    void StartIn(const char *language)
    {
        const QString code = QString::fromLatin1(language);
        TIniFile(MainIniStorage().IniFileName).WriteString(QStringLiteral("Main"), QStringLiteral("Language"), code);
        MainIniStorage().Language = code;
        LoadTranslations();
        LoadMessageTexts();
    }

    void TearDown() override
    {
        MLStop();
        LoadMessageTexts();
        MainWindowProgram::TearDown();
    }
};
