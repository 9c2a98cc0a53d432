// Decodes the input as Base64; what decodes must encode to a text that
// decodes to the same.
#include "FuzzSupport.h"

#include "Base64.h"
#include "Exceptions.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString decoded;
    try {
        decoded = Base64ToStr(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const Exception &) {
        return 0;
    } catch (const std::exception &) {
        return 0; // "Uneven size in DecodeToStream."
    }
    const QString encoded = StrToBase64(decoded);
    if (Base64ToStr(encoded) != decoded)
        FuzzSupport::Fail(QStringLiteral("Base64 of a decoded text decodes differently: %1").arg(encoded));
    return 0;
}
