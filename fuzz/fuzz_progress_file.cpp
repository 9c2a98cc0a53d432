// Reads the input as the local update service's progress file, with the
// keys the client follows.
#include "FuzzSupport.h"

#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TIniFile progress(FuzzSupport::InputFile(QStringLiteral("download.tmp"), data, size));
    const QString general = QStringLiteral("General");
    progress.ReadString(general, QStringLiteral("Status"), QStringLiteral("Start"));
    progress.ReadInteger(general, QStringLiteral("RcvdCount"), 0);
    progress.ReadInteger(general, QStringLiteral("ContentLength"), 0);
    progress.ReadString(general, QStringLiteral("Error"), QString());
    return 0;
}
