#pragma once
// Checks shared by the HTTPS service clients for what a service answers. Internal to the services' sources
// (it brings in the JSON library); game code never includes it.
#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace pl::service_answer {

inline constexpr std::size_t kMaxTokenLength = 4096;

// A session token goes into a header: 1 to kMaxTokenLength visible ASCII characters.
[[nodiscard]] inline bool IsToken(const std::string& t) {
    return !t.empty() && t.size() <= kMaxTokenLength &&
           std::all_of(t.begin(), t.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// Parses an answer body as a JSON object; invalid JSON (including invalid UTF-8) is reported, never thrown.
[[nodiscard]] inline bool ParseObject(const std::string& body, nlohmann::json& out, std::string& why) {
    out = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "the answer is not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    return true;
}

}  // namespace pl::service_answer
