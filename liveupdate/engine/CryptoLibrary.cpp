/*
 * Loads the system libcrypto at run time with dlopen and binds the needed OpenSSL functions into a
 * table reached through TCryptoLibrary's static methods. Handle, loaded flag, version level,
 * soname and table live in one function-local static that every method shares. LoadOpenSSL must
 * succeed before Functions is used. UnloadOpenSSL resets everything, and setLibraryNameForTests
 * unloads first, so the next load opens the new soname.
 */
#include "CryptoLibrary.h"

#include "KnownFolders.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace {

struct LibraryState {
    void *handle = nullptr;
    bool loaded = false;
    // 95 is the level for a version text that names none of the older releases; unloading restores
    // it.
    int level = 95;
    QString soname = QStringLiteral("libcrypto.so.3");
    TCryptoFunctions functions;
};

LibraryState &state()
{
    // Built on first use, so no static initialisation order between files matters.
    static LibraryState instance;
    return instance;
}

// The folder the dynamic loader took the library from.
QString loadedFolder(void *handle)
{
    link_map *map = nullptr;
    // RTLD_DI_LINKMAP yields the path the loader actually resolved. canonicalPath drops the file
    // name and resolves links, so it compares with the canonical folders below.
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return QFileInfo(QString::fromLocal8Bit(map->l_name)).canonicalPath();
}

// A crypto library placed beside the program or in the current folder could
// be anyone's; only the system's own copy is trusted.
bool fromUntrustedFolder(void *handle)
{
    const QString folder = loadedFolder(handle);
    // A folder that cannot be determined counts as untrusted, so the library is refused.
    if (folder.isEmpty())
        return true;
    const QString program = QFileInfo(KnownFolders::programFolder()).canonicalFilePath();
    const QString current = QDir::current().canonicalPath();
    return folder == program || folder == current;
}

template <typename F>
void bind(bool &ok, F &slot, const char *name)
{
    // F is the slot's own pointer type, so each entry gets its declared signature.
    slot = reinterpret_cast<F>(TCryptoLibrary::BindCryptoFunction(ok, name));
}

} // namespace

void *TCryptoLibrary::BindCryptoFunction(bool &ok, const char *name)
{
    // Without a handle every lookup fails and clears `ok`.
    void *address = state().handle ? ::dlsym(state().handle, name) : nullptr;
    if (!address)
        ok = false;
    return address;
}

int TCryptoLibrary::CryptoLevelOf(const QString &versionText)
{
    // The first match wins. For example, "OpenSSL 3.0.2" matches none and gives 95.
    if (versionText.contains(QStringLiteral("0.9.6")))
        return 96;
    if (versionText.contains(QStringLiteral("0.9.8")))
        return 98;
    if (versionText.contains(QStringLiteral("1.0.0")))
        return 100;
    return 95;
}

int TCryptoLibrary::CryptoLevel()
{
    return state().level;
}

bool TCryptoLibrary::IsLoaded()
{
    return state().loaded;
}

const TCryptoFunctions &TCryptoLibrary::Functions()
{
    return state().functions;
}

void TCryptoLibrary::setLibraryNameForTests(const QString &soname)
{
    UnloadOpenSSL();
    state().soname = soname.isEmpty() ? QStringLiteral("libcrypto.so.3") : soname;
}

bool TCryptoLibrary::LoadOpenSSL()
{
    LibraryState &s = state();
    if (s.loaded)
        return true;
    if (!s.handle) {
        // A bare soname: the loader searches the standard library paths.
        s.handle = ::dlopen(s.soname.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!s.handle)
            return false;
        // The check runs before any symbol is bound, so no address from a refused copy is ever
        // stored.
        if (fromUntrustedFolder(s.handle)) {
            ::dlclose(s.handle);
            s.handle = nullptr;
            return false;
        }
    }

    // The version function has its own flag. Its absence only leaves level 95 and does not by
    // itself fail the load.
    bool versionPresent = true;
    bind(versionPresent, s.functions.OpenSSL_version, "OpenSSL_version");
    s.level = versionPresent ? CryptoLevelOf(QString::fromLatin1(s.functions.OpenSSL_version(OPENSSL_VERSION)))
                             : 95;

    bool ok = true;
    TCryptoFunctions &f = s.functions;
    // A missing name clears `ok`, but binding goes on, so every present function still gets its
    // address.
    bind(ok, f.OPENSSL_init_crypto, "OPENSSL_init_crypto");
    bind(ok, f.d2i_PKCS7_fp, "d2i_PKCS7_fp");
    bind(ok, f.BIO_new_file, "BIO_new_file");
    bind(ok, f.BIO_ctrl, "BIO_ctrl");
    bind(ok, f.BIO_free, "BIO_free");
    bind(ok, f.PKCS7_verify, "PKCS7_verify");
    bind(ok, f.PKCS7_free, "PKCS7_free");
    bind(ok, f.ERR_clear_error, "ERR_clear_error");
    bind(ok, f.ERR_print_errors_fp, "ERR_print_errors_fp");
    bind(ok, f.X509_STORE_new, "X509_STORE_new");
    bind(ok, f.X509_STORE_load_file, "X509_STORE_load_file");
    bind(ok, f.X509_STORE_free, "X509_STORE_free");
    bind(ok, f.X509_STORE_get0_objects, "X509_STORE_get0_objects");
    bind(ok, f.X509_OBJECT_get_type, "X509_OBJECT_get_type");
    bind(ok, f.OPENSSL_sk_num, "OPENSSL_sk_num");
    bind(ok, f.OPENSSL_sk_value, "OPENSSL_sk_value");
    bind(ok, f.OSSL_LIB_CTX_new, "OSSL_LIB_CTX_new");
    bind(ok, f.OSSL_LIB_CTX_free, "OSSL_LIB_CTX_free");
    bind(ok, f.OSSL_PROVIDER_load, "OSSL_PROVIDER_load");
    bind(ok, f.OSSL_PROVIDER_unload, "OSSL_PROVIDER_unload");
    bind(ok, f.EVP_CIPHER_fetch, "EVP_CIPHER_fetch");
    bind(ok, f.EVP_CIPHER_free, "EVP_CIPHER_free");
    bind(ok, f.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
    bind(ok, f.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
    bind(ok, f.EVP_EncryptInit_ex, "EVP_EncryptInit_ex");
    bind(ok, f.EVP_CIPHER_CTX_set_padding, "EVP_CIPHER_CTX_set_padding");
    bind(ok, f.EVP_EncryptUpdate, "EVP_EncryptUpdate");
    // The library stays open when a function is missing, so that the next
    // call binds again; it is not marked loaded.
    s.loaded = ok;
    return ok;
}

void TCryptoLibrary::UnloadOpenSSL()
{
    LibraryState &s = state();
    if (s.handle)
        ::dlclose(s.handle);
    s.handle = nullptr;
    s.loaded = false;
    s.level = 95;
    // A fresh table leaves every pointer null.
    s.functions = TCryptoFunctions();
}
