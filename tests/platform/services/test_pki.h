#pragma once
// Certificates for the loopback HTTPS tests, made at run time with OpenSSL (no key material in the repository):
// a trusted CA, whose certificate is written to <folder>/"trusted-ca.pem" for the client to trust, an untrusted
// CA, and three server certificates:
//  - Good: signed by the trusted CA, for "localhost" and 127.0.0.1;
//  - UntrustedCa: the same names, signed by the untrusted CA;
//  - WrongHost: signed by the trusted CA, for "elsewhere.invalid" only.
// EC P-256 keys, so that making them takes milliseconds.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

namespace pl::test {

class TestPki {
public:
    enum class Leaf { Good, UntrustedCa, WrongHost };

    explicit TestPki(const std::filesystem::path& folder);

    [[nodiscard]] const std::filesystem::path& trustedCaFile() const { return trustedCaFile_; }
    [[nodiscard]] X509* certificate(Leaf leaf) const;
    [[nodiscard]] EVP_PKEY* key(Leaf leaf) const;

private:
    struct FreeX509 {
        void operator()(X509* x) const { X509_free(x); }
    };
    struct FreeKey {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct Pair {
        std::unique_ptr<EVP_PKEY, FreeKey> key;
        std::unique_ptr<X509, FreeX509> cert;
    };

    [[nodiscard]] const Pair& pair(Leaf leaf) const;

    std::filesystem::path trustedCaFile_;
    Pair trustedCa_, otherCa_, good_, untrusted_, wrongHost_;
};

}  // namespace pl::test
