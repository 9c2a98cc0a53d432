// Loads the input as a dictionary file; what loads must serialise to bytes
// that load into the same dictionary (the second serialisation equals the
// first).
#include "FuzzSupport.h"

#include "DictionaryFile.h"
#include "ItemSession.h"

#include <QFile>

#include <stdexcept>

namespace {

// Any std::exception from loading counts as a failed load, so malformed input ends the run quietly
// instead of aborting it.
bool load(TItemSession &session, const QString &file)
{
    try {
        return TDictionaryFile::Load(session, file, TDictionaryFile::Full, {}, {});
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TItemSession session;
    // Input that does not load is not a finding.
    if (!load(session, FuzzSupport::InputFile(QStringLiteral("input.lgf"), data, size)))
        return 0;
    // Both the narrow and the wide serialisation are checked. Each is written to the same copy
    // file, which Truncate empties first.
    for (const bool wide : {false, true}) {
        const QByteArray first = TDictionaryFile::Serialize(session, wide);
        const QString copy = FuzzSupport::Folder() + QStringLiteral("/copy.lgf");
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(first) != first.size())
            FuzzSupport::Fail(QStringLiteral("cannot write %1").arg(copy));
        file.close();
        TItemSession reread;
        if (!load(reread, copy))
            FuzzSupport::Fail(QStringLiteral("a serialised dictionary does not load (wide %1)").arg(wide));
        // The bytes are compared rather than the sessions: reloading a serialised dictionary and
        // serialising it again must give exactly the first bytes.
        if (TDictionaryFile::Serialize(reread, wide) != first)
            FuzzSupport::Fail(QStringLiteral("a serialised dictionary loads differently (wide %1)").arg(wide));
    }
    return 0;
}
