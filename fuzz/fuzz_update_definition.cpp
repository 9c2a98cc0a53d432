// Reads the input as an update definition, as the update check does.
#include "FuzzSupport.h"

#include "LUlib.h"
#include "UpdateXmlDocument.h"

#include "Exceptions.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TUpdateXmlDocument document;
    if (!document.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    TUpdateItemList items;
    try {
        ReadMaintenanceItems(items, document.DocumentElement());
        ReadSoftwareItems(items, document.DocumentElement());
    } catch (const Exception &) {
    } catch (const std::exception &) {
    }
    return 0;
}
