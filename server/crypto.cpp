/*
 * Wraps OpenSSL's random, SHA-256 and HMAC calls so that their raw bytes come back as lower-case
 * hex through one shared encoder, and a failure reported by the library becomes an exception.
 */
#include "crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace pl::server {
namespace {

std::string Hex(const unsigned char* data, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // The high half goes first and zeros are kept, so the byte 0x0A becomes "0a" and n bytes
        // give 2n digits.
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("the system's random generator failed");
    return Hex(buffer.data(), buffer.size());
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // n is the length OpenSSL wrote, 32 for SHA-256, and not the size of the buffer, which fits
    // its largest digest.
    return Hex(digest, n);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &n))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return Hex(digest, n);
}

}  // namespace pl::server
