/*
 * Builds payments on the template type. A new payment takes the next object id and the translated
 * placeholder as its application number. ApplyTemplate moves a payment onto another template while
 * keeping the user's selected fees and states. The number and due date helpers feed the display
 * and the case-insensitive sort comparisons.
 */
#include "Payment.h"

#include "MessageTexts.h"
#include "ObjectId.h"
#include "StringUtils.h"

namespace {

// What a new payment holds for its application number.
QString UnnumberedText()
{
    // Read through MessageText, so the placeholder is whatever text is loaded at call time.
    return MessageText(QStringLiteral("Unknown"));
}

} // namespace

TPayment::TPayment() : Id(NextObjectId()), AppNumber(UnnumberedText()) {}

bool TPayment::Unnumbered() const
{
    return AppNumber.trimmed() == UnnumberedText();
}

void TPayment::ApplyTemplate(const TTemplate &newTemplate)
{
    // Selected fees are copied out first because Assign replaces the fee list, and the originals
    // go with it.
    std::vector<std::unique_ptr<TFeeData>> saved;
    for (int i = 0; i < FeeCount(); ++i) {
        if (!Fee(i)->Selected())
            continue;
        auto copy = std::make_unique<TFeeData>();
        copy->Assign(*Fee(i));
        saved.push_back(std::move(copy));
    }
    QStringList codes;
    for (const TBlockPtr<TStateData> &state : States) {
        // Only states without a dual code are remembered; their dual groups are added back from
        // the new template below.
        if (state->Selected && state->DualCode().isEmpty())
            codes.append(state->Code());
    }

    Assign(newTemplate);

    for (const std::unique_ptr<TFeeData> &s : saved) {
        TFeeData *f = Fees.FindByFeeId(s->FeeId());
        if (f) {
            // Quantity and amount carry over only where they differ from the saved fee's defaults,
            // so values the user left alone take the new template's.
            if (s->Quantity != s->DefaultQuantity())
                f->Quantity = s->Quantity;
            if (s->Amount() != s->DefaultAmount())
                f->SetAmount(s->Amount());
        } else {
            auto added = std::make_unique<TFeeData>();
            f = added.get();
            AddFee(std::move(added));
            f->SetFeeId(s->FeeId());
            f->SetFeeCode(s->FeeCode());
            f->Quantity = s->Quantity;
            f->SetAmount(s->Amount());
        }
        f->SetSelected(true);
        f->Reduction = s->Reduction;
        f->Recalculate();
    }

    const qsizetype ownCodes = codes.size();
    // The bound is fixed before the loop, so codes appended from a group are not expanded again.
    // For example, group "AA/BB" adds AA and BB.
    for (qsizetype i = 0; i < ownCodes; ++i) {
        const QString group = newTemplate.DualGroupOf(codes.at(i));
        if (!group.isEmpty())
            codes.append(group.split(u'/'));
    }
    for (const QString &code : std::as_const(codes)) {
        const auto state = std::find_if(States.begin(), States.end(),
                                        [&code](const TBlockPtr<TStateData> &s) { return s->Code() == code; });
        if (state != States.end())
            (*state)->Selected = true;
        else
            AddState(std::make_unique<TStateData>(true, code, QString(), QString(), QString(), QString()));
    }
}

QString TPayment::ShownNumber() const
{
    return PatentNumber.isEmpty() ? AppNumber : PatentNumber;
}

QString TPayment::DueDateText() const
{
    return DueDate.isValid() ? DateToDotStr(DueDate) : QString();
}

int ComparePaymentNumber(const TPayment &a, const TPayment &b)
{
    return QString::compare(a.ShownNumber(), b.ShownNumber(), Qt::CaseInsensitive);
}

int ComparePaymentOwner(const TPayment &a, const TPayment &b)
{
    return QString::compare(a.OwnerName, b.OwnerName, Qt::CaseInsensitive);
}
