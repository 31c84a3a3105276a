/*
 * Makes and reads what the server needs before it can serve: an id key, a local certificate
 * authority, a server certificate signed by it, a leaderboard and a first Version. PrepareFiles()
 * and PrepareStore() make what is absent, and what depends on it, so they can run at each start.
 * PrepareFiles() goes first, because it makes the folder for the database and the files that are
 * read later. Failed checks throw std::runtime_error, and new files take their final name only
 * once written.
 */
#include "server_state.h"

#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "crypto.h"

#ifndef POWDERLINE_VERSION
#define POWDERLINE_VERSION "0.0.0"
#endif

namespace pl::server {
namespace {

namespace fs = std::filesystem;

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct FreeX509 {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Cert = std::unique_ptr<X509, FreeX509>;

// Makes `folder` 0700, or closes it to others when it is open.
void PrivateFolder(const fs::path& folder) {
    std::error_code ec;
    // Asked before the folder is made, so that a new one with the umask's usual mode is narrowed
    // without a warning.
    const bool existed = fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    Check(fs::is_directory(folder), "cannot make the folder " + folder.string());
    struct stat st {};
    Check(::stat(folder.c_str(), &st) == 0, "cannot read the folder " + folder.string());
    // A mode other than 0700 is set right: an existing 0755 also gets the warning, while 0500 is
    // changed quietly because others had no access.
    if ((st.st_mode & 0777) != 0700) {
        if (existed && (st.st_mode & 077) != 0) spdlog::warn("{} was open to others; it is now 0700", folder.string());
        Check(::chmod(folder.c_str(), 0700) == 0, "cannot make " + folder.string() + " private");
    }
}

void PrivateFile(const fs::path& file) {
    struct stat st {};
    // A missing file is no error here; PrepareFiles() makes it afterwards.
    if (::stat(file.c_str(), &st) != 0) return;
    // Only the bits of group and others count: 0640 becomes 0600, but 0400 stays.
    if ((st.st_mode & 077) != 0) {
        spdlog::warn("{} was open to others; it is now 0600", file.string());
        Check(::chmod(file.c_str(), 0600) == 0, "cannot make " + file.string() + " private");
    }
}

// Writes `file` whole through a new 0600 temporary file and a rename.
template <class Write>
void WriteFile(const fs::path& file, mode_t mode, Write&& write) {
    // Kept beside the target because a rename works only within one file system.
    const fs::path temp = file.string() + ".new";
    ::unlink(temp.c_str());
    // O_EXCL insists on a new file, so the given mode applies from the start; a file that already
    // existed would keep its own mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    Check(fd >= 0, "cannot write " + temp.string());
    FILE* out = ::fdopen(fd, "w");
    // fdopen() takes over the descriptor only when it succeeds, so on failure it must be closed
    // here before Check() throws.
    if (!out) ::close(fd);
    Check(out != nullptr, "cannot write " + temp.string());
    const bool ok = write(out);
    // Closing writes out the last buffered bytes, so its result counts as much as that of the
    // write. It runs after a failed write too, to release the file.
    const bool closed = std::fclose(out) == 0;
    if (!ok || !closed || std::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot write " + file.string());
    }
}

void WriteKey(const fs::path& file, EVP_PKEY* key) {
    // The key is written without a passphrase, so reading it back needs none; access rests on the
    // 0600 mode and the private folder.
    WriteFile(file, 0600,
              [&](FILE* out) { return PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1; });
}

void WriteCerts(const fs::path& file, std::initializer_list<X509*> certs) {
    // Certificates are public and clients need to read the CA's, hence 0644. They are written in
    // the order given.
    WriteFile(file, 0644, [&](FILE* out) {
        for (X509* c : certs)
            if (PEM_write_X509(out, c) != 1) return false;
        return true;
    });
}

Key ReadKey(const fs::path& file) {
    FILE* in = std::fopen(file.c_str(), "r");
    Check(in != nullptr, "cannot read " + file.string());
    Key key(PEM_read_PrivateKey(in, nullptr, nullptr, nullptr));
    std::fclose(in);
    Check(key != nullptr, file.string() + " holds no private key");
    return key;
}

Cert ReadCert(const fs::path& file) {
    FILE* in = std::fopen(file.c_str(), "r");
    Check(in != nullptr, "cannot read " + file.string());
    // Reads the first certificate of the file only.
    Cert cert(PEM_read_X509(in, nullptr, nullptr, nullptr));
    std::fclose(in);
    Check(cert != nullptr, file.string() + " holds no certificate");
    return cert;
}

void AddExtension(X509* cert, X509V3_CTX& ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "making a certificate extension");
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext() stores a copy, so the extension is freed here in either case, before Check()
    // may throw.
    X509_EXTENSION_free(ext);
    Check(added, "adding a certificate extension");
}

// A certificate for `key`; self-signed (a CA) when `issuer` is null.
Cert NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days) {
    Cert cert(X509_new());
    Check(cert != nullptr, "making a certificate");
    const bool ca = issuer == nullptr;
    X509_set_version(cert.get(), X509_VERSION_3);
    // 16 bytes give a 128-bit serial number, within the 20 octets that RFC 5280 allows.
    const std::string serial = RandomHex(16);
    BIGNUM* bn = nullptr;
    Check(BN_hex2bn(&bn, serial.c_str()) > 0, "making a serial number");
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from an hour ago, so that a client whose clock runs a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    // This is the certificate's own name object, so the entries added below go straight into it.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Powderline services"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A client links the chain by this name, so it must equal the CA's subject; a self-signed
    // certificate names itself.
    X509_set_issuer_name(cert.get(), ca ? name : X509_get_subject_name(issuer));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Tells the extension code which certificates to read: "hash" uses the subject's public key
    // and "keyid" the issuer's key identifier. The public key must therefore be set before this
    // point.
    X509V3_set_ctx(&ctx, ca ? cert.get() : issuer, cert.get(), nullptr, nullptr, 0);
    // pathlen:0 lets the CA sign server certificates but no further CA beneath it.
    AddExtension(cert.get(), ctx, NID_basic_constraints, ca ? "critical,CA:TRUE,pathlen:0" : "critical,CA:FALSE");
    AddExtension(cert.get(), ctx, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    AddExtension(cert.get(), ctx, NID_subject_key_identifier, "hash");
    if (!ca) {
        AddExtension(cert.get(), ctx, NID_authority_key_identifier, "keyid:always");
        AddExtension(cert.get(), ctx, NID_ext_key_usage, "serverAuth");
        // Clients match the host against these names, so a server reached by another name or
        // address needs its own certificate through --cert.
        AddExtension(cert.get(), ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    }
    // Must stay last, because the signature covers the fields set above and a later change would
    // break it. X509_sign() returns the signature's size, hence the test for more than 0.
    Check(X509_sign(cert.get(), ca ? key : issuerKey, EVP_sha256()) > 0, "signing a certificate");
    return cert;
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "making a key");
    return key;
}

}  // namespace

// Members are initialised in the order of their declaration, so folder and privateFolder must be
// declared before the paths built from them.
StateFolder::StateFolder(fs::path f)
    : folder(std::move(f)),
      database(folder / "services.db"),
      caCert(folder / "ca.pem"),
      serverCert(folder / "server.pem"),
      privateFolder(folder / "private"),
      caKey(privateFolder / "ca-key.pem"),
      serverKey(privateFolder / "server-key.pem"),
      idKeyFile(privateFolder / "id-key") {}

// An empty XDG_DATA_HOME or HOME counts as unset. With neither, the path starts at the current
// directory.
fs::path StateFolder::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "powderline-services";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "powderline-services";
}

void PrepareFiles(const StateFolder& s) {
    std::error_code ec;
    // The error code is not looked at; whether a folder is there afterwards is what decides.
    fs::create_directories(s.folder, ec);
    Check(fs::is_directory(s.folder), "cannot make the folder " + s.folder.string());
    PrivateFolder(s.privateFolder);
    for (const fs::path& f : {s.caKey, s.serverKey, s.idKeyFile}) PrivateFile(f);

    if (!fs::exists(s.idKeyFile)) {
        // 32 random bytes make 64 hex digits, above the 32 characters that ReadIdKey() asks for.
        const std::string key = RandomHex(32);
        WriteFile(s.idKeyFile, 0600, [&](FILE* out) { return std::fputs((key + "\n").c_str(), out) >= 0; });
        spdlog::info("made the id key");
    }
    bool newCa = false;
    // Key and certificate belong together, so losing either one makes both anew, and clients then
    // need the new ca.pem.
    if (!fs::exists(s.caKey) || !fs::exists(s.caCert)) {
        Key key = NewKey();
        Cert cert = NewCertificate(key.get(), "Powderline services local CA", nullptr, nullptr, 3650);
        WriteKey(s.caKey, key.get());
        WriteCerts(s.caCert, {cert.get()});
        newCa = true;
        spdlog::info("made the certificate authority {}", s.caCert.string());
    }
    // A new CA replaces the server certificate too, since clients that trust only the new CA would
    // refuse one signed by the old. Otherwise presence alone decides: deleting server.pem yields a
    // new key and certificate at the next start.
    if (newCa || !fs::exists(s.serverKey) || !fs::exists(s.serverCert)) {
        Key caKey = ReadKey(s.caKey);
        Cert caCert = ReadCert(s.caCert);
        Key key = NewKey();
        Cert cert = NewCertificate(key.get(), "localhost", caCert.get(), caKey.get(), 825);
        WriteKey(s.serverKey, key.get());
        // The leaf comes first and its issuer after it, the order in which OpenSSL loads a chain
        // file.
        WriteCerts(s.serverCert, {cert.get(), caCert.get()});
        spdlog::info("made the server certificate {} for 127.0.0.1, ::1 and localhost", s.serverCert.string());
    }
}

void PrepareStore(Store& store, bool fresh, const std::string& version) {
    if (store.Boards().empty()) {
        store.AddBoard(RandomHex(32));
        spdlog::info("made the leaderboard");
    }
    // Limited to a fresh store so that a Version the operator has unset does not come back at the
    // next start.
    if (fresh && !store.HasConfig("production", "Version")) {
        // The dump adds the quotes that make the version a JSON text, the form in which config
        // values are stored.
        store.SetConfig("production", "Version", nlohmann::json(version).dump());
        spdlog::info("set \"Version\" of production to {}", version);
    }
}

std::string ReadIdKey(const StateFolder& s) {
    std::ifstream in(s.idKeyFile, std::ios::binary);
    std::string text;
    // Drops the newline, so the key is the hex text itself and not the bytes it encodes.
    std::getline(in, text);
    // A file that cannot be opened leaves the text empty, so this check covers that case as well.
    Check(text.size() >= 32, "the id key " + s.idKeyFile.string() + " is missing or too short");
    return text;
}

const char* BuildVersion() { return POWDERLINE_VERSION; }

}  // namespace pl::server
