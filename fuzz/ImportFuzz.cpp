#include "ImportFuzz.h"

#include "FuzzSupport.h"

#include "BatchImport.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "ProgramGlobals.h"

namespace {

// Records what opening shows: a batch the import wrote opens without a word
// (it may hold no payment: a diskette file without detail lines).
class CountingNotifier final : public TMessageNotifier
{
public:
    // Installs itself as the notifier on construction and puts the previous one back on
    // destruction, so only what is shown during its lifetime is recorded.
    explicit CountingNotifier(TMessageNotifier *previous) : m_previous(previous) { SetMessageNotifier(this); }
    ~CountingNotifier() override { SetMessageNotifier(m_previous); }
    int Show(TMsgDlgType, const QString &, const QString &text, const QStringList &) override
    {
        shown.append(text);
        return -1;
    }
    QStringList shown;

private:
    TMessageNotifier *m_previous;
};

} // namespace

int FuzzImport(const uint8_t *data, size_t size, bool isCsv)
{
    FuzzSupport::StartPaytool();
    const QString input = FuzzSupport::InputFile(isCsv ? QStringLiteral("input.csv") : QStringLiteral("input.txt"),
                                                 data, size);
    const QString result = FuzzSupport::Folder() + QStringLiteral("/imported.xml");
    int imported = 1;
    {
        TMainDocument base(QString(), FuzzSupport::TemplateFile());
        TBatchImport importer(base);
        QString message;
        imported = importer.Import(input, result, nullptr, message, isCsv ? 1 : 0, isCsv ? QChar(u'"') : QChar(),
                                   isCsv ? QChar(u';') : QChar(), isCsv, MainIniStorage().OldBatchDtdPath,
                                   MainIniStorage().BatchDtdPath);
    }
    // A refused import is not a finding. Only a batch the import reported as written must open.
    if (imported != 0)
        return 0;
    CountingNotifier notifier(&MessageNotifier());
    TMainDocument opened(QString(), FuzzSupport::TemplateFile());
    opened.LoadFromFile(result);
    if (!notifier.shown.isEmpty())
        FuzzSupport::Fail(QStringLiteral("the import succeeded but its batch does not open: %1")
                              .arg(notifier.shown.join(u'\n')));
    return 0;
}
