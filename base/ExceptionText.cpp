#include "ExceptionText.h"

#include "Exceptions.h"
#include "MLTranslate.h"

#include <cstring>
#include <new>
#include <typeinfo>

namespace {

// Whether `error` is of one of the standard library's own classes. Their
// names are in namespace std, which the C++ ABI's mangled names start with
// "St" (std::bad_alloc) or "NSt" (std::__cxx11::..., std::filesystem::...);
// a class of ours starts with the length of its name.
bool isStandardLibraryError(const std::exception &error)
{
    const char *name = typeid(error).name();
    return std::strncmp(name, "St", 2) == 0 || std::strncmp(name, "NSt", 3) == 0;
}

QString translated(const char *text)
{
    const QString english = QString::fromLatin1(text);
    return MLTranslate(english, english);
}

} // namespace

QString ExceptionText(const std::exception &error)
{
    if (const auto *ours = dynamic_cast<const Exception *>(&error))
        return ours->Message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return translated("There was not enough memory to complete the operation.");
    if (isStandardLibraryError(error))
        return translated("The operation was ended by an unexpected error.");
    return QString::fromUtf8(error.what());
}
