#pragma once
// The server's small cryptographic helpers over OpenSSL: random secrets, digests and keyed hashes, as lower-case
// hexadecimal text.
#include <cstddef>
#include <string>
#include <string_view>

namespace pl::server {

// `bytes` random bytes from the system's generator as 2 × `bytes` hex digits. Throws when the generator fails.
[[nodiscard]] std::string RandomHex(std::size_t bytes);
// SHA-256 of `data` as 64 hex digits.
[[nodiscard]] std::string Sha256Hex(std::string_view data);
// HMAC-SHA-256 of `data` under `key` as 64 hex digits.
[[nodiscard]] std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace pl::server
