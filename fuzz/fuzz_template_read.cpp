// Reads the input as a template; a template that reads must save to a file
// that reads again with the same fees and states.
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "Template.h"

namespace {

// Builds a fingerprint of a template that ignores order. Each fee gives one line of id, code text,
// amount with a dot, default quantity and read-only flag. Each state gives one "code/dual code"
// line. Sorting lets a save that reorders fees or states still compare equal.
QStringList contents(const TTemplate &feeTemplate)
{
    QStringList result;
    for (int i = 0; i < feeTemplate.FeeCount(); ++i) {
        const TFeeData &fee = *feeTemplate.Fee(i);
        result.append(QStringLiteral("%1 %2 %3 %4 %5").arg(fee.FeeId(), fee.FeeCodeText(), fee.Amount().ToShortText(u'.'))
                          .arg(fee.DefaultQuantity())
                          .arg(fee.ReadOnly()));
    }
    for (int i = 0; i < feeTemplate.StateCount(); ++i)
        result.append(feeTemplate.State(i)->Code() + QLatin1Char('/') + feeTemplate.State(i)->DualCode());
    result.sort();
    return result;
}

// Any Exception from opening or loading becomes null, so input that does not read ends the run
// quietly.
std::unique_ptr<TTemplate> read(const QString &file)
{
    try {
        auto feeTemplate = std::make_unique<TTemplate>(file);
        feeTemplate->LoadFees(true);
        feeTemplate->LoadStates();
        return feeTemplate;
    } catch (const Exception &) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartPaytool();
    const auto opened = read(FuzzSupport::InputFile(QStringLiteral("input_t.xml"), data, size));
    // A template without fees has nothing to compare, so it is not saved.
    if (!opened || opened->FeeCount() == 0)
        return 0;
    const QString saved = FuzzSupport::Folder() + QStringLiteral("/saved_t.xml");
    // A save that fails ends the run without a verdict.
    if (!opened->SaveToFile(true, saved))
        return 0;
    const auto reread = read(saved);
    if (!reread)
        FuzzSupport::Fail(QStringLiteral("the saved template does not read"));
    // Compares the sorted fingerprints line for line. The failure text shows the original above
    // "---" and the reread copy below it.
    if (contents(*reread) != contents(*opened))
        FuzzSupport::Fail(QStringLiteral("the saved template reads differently:\n%1\n---\n%2")
                              .arg(contents(*opened).join(u'\n'), contents(*reread).join(u'\n')));
    return 0;
}
