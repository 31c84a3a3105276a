#pragma once
// What the services server accepts from a client. Every check is pure and says why it refuses, so that the
// request handlers answer a 4xx with that reason and store nothing.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pl::server::validation {

inline constexpr std::size_t kMaxBodyBytes = 4096;
inline constexpr std::size_t kMaxNameCodePoints = 127;
inline constexpr std::int64_t kMaxScore = 1'000'000;
inline constexpr int kMaxLimit = 100;

// A lower-case UUID: 8-4-4-4-12 hexadecimal digits.
[[nodiscard]] bool IsUuid(std::string_view s);
// [a-z0-9-]{1,32}
[[nodiscard]] bool IsEnvironment(std::string_view s);
// 64 lower-case hexadecimal digits.
[[nodiscard]] bool IsBoardKey(std::string_view s);
// A session token as the server makes them: 64 lower-case hexadecimal digits.
[[nodiscard]] bool IsToken(std::string_view s);

// The body as a JSON object: at most kMaxBodyBytes, strict UTF-8 JSON whose top level is an object. On refusal
// `why` says why and nothing is returned.
[[nodiscard]] std::optional<nlohmann::json> ParseBody(std::string_view body, std::string& why);

// A leaderboard name: 1 to kMaxNameCodePoints code points after trimming white space at both ends, at least one
// visible character, and none of: control characters (C0, DEL, C1), line and paragraph separators,
// bidirectional marks, embeddings, overrides and isolates, zero-width characters, '<' or '>'. Returns the
// trimmed name, or nothing with `why`.
[[nodiscard]] std::optional<std::string> CheckName(std::string_view utf8, std::string& why);
// A score: a JSON integer (not a float, truth value or text) in 0 … kMaxScore.
[[nodiscard]] std::optional<int> CheckScore(const nlohmann::json& value, std::string& why);
// The `limit` query value: decimal digits only, 1 … kMaxLimit.
[[nodiscard]] std::optional<int> CheckLimit(std::string_view text, std::string& why);

}  // namespace pl::server::validation
