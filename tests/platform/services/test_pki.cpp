/*
 * Builds a small certificate hierarchy in memory: two self-signed CAs and three server
 * certificates that differ in who signed them and which host they name. The constructor makes the
 * CAs first, since a leaf needs its issuer's certificate and key, and then writes the trusted CA
 * to disk for clients. A failed step that is checked throws through Check(), so a test stops at
 * the setup and not at a puzzling handshake error. Afterwards the object is read-only and hands
 * out borrowed pointers by Leaf.
 */
#include "platform/services/test_pki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>

namespace pl::test {
namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

// The caller owns the returned key; the constructor puts it into a Pair at once.
EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "EC key generation");
    return key;
}

void AddExtension(X509* cert, X509V3_CTX& ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension is freed here; -1 appends it after the existing
    // ones.
    Check(X509_add_ext(cert, ext, -1) == 1, "adding an extension");
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `commonName`, signed by `issuer`/`issuerKey` (null: self-signed, a CA).
X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, const char* altNames,
                     long serial) {
    X509* cert = X509_new();
    Check(cert != nullptr, "X509_new");
    // A missing issuer decides everything that follows: the certificate names itself as issuer,
    // signs with its own key and gets the CA extensions.
    const bool ca = issuer == nullptr;
    X509_set_version(cert, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from one hour ago (3600 s) until 24 hours ahead, so a small clock difference does not
    // make it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Powderline tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // The issuer name is copied, so a CA's own subject must be complete before this line.
    X509_set_issuer_name(cert, ca ? name : X509_get_subject_name(issuer));

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Gives the extension code the issuer and subject certificates, from which "hash" and "keyid"
    // below are computed.
    X509V3_set_ctx(&ctx, ca ? cert : issuer, cert, nullptr, nullptr, 0);
    AddExtension(cert, ctx, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(cert, ctx, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    // Hashes the public key, which must be set by now. A leaf's authority key identifier is taken
    // from this extension of its issuer.
    AddExtension(cert, ctx, NID_subject_key_identifier, "hash");
    if (!ca) {
        AddExtension(cert, ctx, NID_authority_key_identifier, "keyid:always");
        AddExtension(cert, ctx, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, ctx, NID_subject_alt_name, altNames);
    }
    // Signing comes last because the signature covers the fields and extensions above. X509_sign
    // returns the signature's size, or 0 on failure.
    Check(X509_sign(cert, ca ? key : issuerKey, EVP_sha256()) > 0, "signing");
    return cert;
}

void WritePem(const std::filesystem::path& file, X509* cert) {
    BIO* out = BIO_new_file(file.c_str(), "w");
    Check(out != nullptr, "opening the CA file");
    const bool ok = PEM_write_bio_X509(out, cert) == 1;
    // Freed before the check, so the file is closed even when Check() throws.
    BIO_free(out);
    Check(ok, "writing the CA file");
}

}  // namespace

TestPki::TestPki(const std::filesystem::path& folder) : trustedCaFile_(folder / "trusted-ca.pem") {
    std::filesystem::create_directories(folder);
    // Makes the key before the certificate that embeds its public half. A null issuer gives a CA;
    // the serial numbers 1 to 5 keep the certificates distinct.
    const auto make = [](Pair& p, const char* cn, const Pair* issuer, const char* altNames, long serial) {
        p.key.reset(NewKey());
        p.cert.reset(NewCertificate(p.key.get(), cn, issuer ? issuer->cert.get() : nullptr,
                                    issuer ? issuer->key.get() : nullptr, altNames, serial));
    };
    make(trustedCa_, "Powderline test CA", nullptr, nullptr, 1);
    make(otherCa_, "Untrusted test CA", nullptr, nullptr, 2);
    make(good_, "localhost", &trustedCa_, "DNS:localhost,IP:127.0.0.1", 3);
    make(untrusted_, "localhost", &otherCa_, "DNS:localhost,IP:127.0.0.1", 4);
    make(wrongHost_, "elsewhere.invalid", &trustedCa_, "DNS:elsewhere.invalid", 5);
    WritePem(trustedCaFile_, trustedCa_.cert.get());
}

const TestPki::Pair& TestPki::pair(Leaf leaf) const {
    switch (leaf) {
        case Leaf::Good:
            return good_;
        case Leaf::UntrustedCa:
            return untrusted_;
        case Leaf::WrongHost:
            return wrongHost_;
    }
    // Reached only by a value outside the enumerators.
    return good_;
}

// Both pointers stay owned by this object and must not be freed by the caller or used after it is
// gone.
X509* TestPki::certificate(Leaf leaf) const { return pair(leaf).cert.get(); }
EVP_PKEY* TestPki::key(Leaf leaf) const { return pair(leaf).key.get(); }

}  // namespace pl::test
