// Reads the input as the user's fee filters file; filters that read must
// save to a file that reads again with the same filters and the same fees
// always selected.
#include "FuzzSupport.h"

#include "FeeFilter.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"

#include <QCoreApplication>

namespace {

// Each filter as reading understood it: its name and, for each fee ID (its
// first entry), whether it is always selected.
QStringList contents(const TFilterInfoList &list)
{
    QStringList result;
    for (const auto &filter : list) {
        QStringList codes;
        for (int i = 0; i < filter->Codes().size(); ++i) {
            const QString feeId = filter->CodeName(i);
            if (filter->IndexOfCode(feeId) == i)
                codes.append(feeId + (filter->IsAlwaysSelected(feeId) ? QStringLiteral("=1") : QStringLiteral("=0")));
        }
        result.append(filter->Name + QLatin1Char('|') + codes.join(u' ')
                      + (filter->AlwaysSelected ? QStringLiteral("|always") : QString()));
    }
    result.sort();
    return result;
}

TFilterInfoList read()
{
    TFilterInfoList list;
    TFilter::LoadFilters(&list, false);
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartPaytool();
    static const QString folder = FuzzSupport::FreshFolder(QStringLiteral("filters"));
    MainIniStorage().FiltersDir = folder;
    MainIniStorage().DTDDir = QCoreApplication::applicationDirPath() + QStringLiteral("/dtd");
    MainIniStorage().AdminMode = false;
    FuzzSupport::InputFile(QStringLiteral("filters/user-filters.xml"), data, size);
    TFilterInfoList opened = read();
    if (opened.empty())
        return 0;
    const QStringList before = contents(opened);
    if (!TFilter::SaveFilters(&opened))
        FuzzSupport::Fail(QStringLiteral("filters that read do not save"));
    const TFilterInfoList reread = read();
    if (contents(reread) != before)
        FuzzSupport::Fail(QStringLiteral("the saved filters read differently:\n%1\n---\n%2")
                              .arg(before.join(u'\n'), contents(reread).join(u'\n')));
    return 0;
}
