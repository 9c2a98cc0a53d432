#pragma once

#include <QString>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/x509_vfy.h>

// The crypto library, loaded at run time by its soname from the standard
// library paths and bound by name. Only the functions the package check calls
// and the DES of the NTLM messages call are bound, under their OpenSSL 3 names. The program links no crypto code of
// this table; everything goes through the addresses bound here.
struct TCryptoFunctions {
    decltype(&::OpenSSL_version) OpenSSL_version = nullptr;
    decltype(&::OPENSSL_init_crypto) OPENSSL_init_crypto = nullptr;
    decltype(&::d2i_PKCS7_fp) d2i_PKCS7_fp = nullptr;
    decltype(&::BIO_new_file) BIO_new_file = nullptr;
    decltype(&::BIO_ctrl) BIO_ctrl = nullptr;
    decltype(&::BIO_free) BIO_free = nullptr;
    decltype(&::PKCS7_verify) PKCS7_verify = nullptr;
    decltype(&::PKCS7_free) PKCS7_free = nullptr;
    decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
    decltype(&::ERR_print_errors_fp) ERR_print_errors_fp = nullptr;
    decltype(&::X509_STORE_new) X509_STORE_new = nullptr;
    decltype(&::X509_STORE_load_file) X509_STORE_load_file = nullptr;
    decltype(&::X509_STORE_free) X509_STORE_free = nullptr;
    decltype(&::X509_STORE_get0_objects) X509_STORE_get0_objects = nullptr;
    decltype(&::X509_OBJECT_get_type) X509_OBJECT_get_type = nullptr;
    decltype(&::OPENSSL_sk_num) OPENSSL_sk_num = nullptr;
    decltype(&::OPENSSL_sk_value) OPENSSL_sk_value = nullptr;
    decltype(&::OSSL_LIB_CTX_new) OSSL_LIB_CTX_new = nullptr;
    decltype(&::OSSL_LIB_CTX_free) OSSL_LIB_CTX_free = nullptr;
    decltype(&::OSSL_PROVIDER_load) OSSL_PROVIDER_load = nullptr;
    decltype(&::OSSL_PROVIDER_unload) OSSL_PROVIDER_unload = nullptr;
    decltype(&::EVP_CIPHER_fetch) EVP_CIPHER_fetch = nullptr;
    decltype(&::EVP_CIPHER_free) EVP_CIPHER_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding = nullptr;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = nullptr;
};

class TCryptoLibrary
{
public:
    // Loads and binds the library; true at once when it is loaded already.
    // False when the library cannot be loaded, was found in the program or the
    // current folder, or lacks a required function (the next call tries again).
    static bool LoadOpenSSL();
    // Frees the library and clears the table.
    static void UnloadOpenSSL();
    static bool IsLoaded();

    // The address of `name` in the loaded library; clears `ok` when missing.
    static void *BindCryptoFunction(bool &ok, const char *name);

    // 96 for "0.9.6", 98 for "0.9.8", 100 for "1.0.0" in the version text,
    // else 95 (every 3.x library).
    static int CryptoLevelOf(const QString &versionText);
    static int CryptoLevel();

    // The bound functions; only valid while loaded.
    static const TCryptoFunctions &Functions();

    // Loads `soname` instead of "libcrypto.so.3" (tests); empty restores it.
    static void setLibraryNameForTests(const QString &soname);
};
