#pragma once
// Records of the remote configuration, shared by the online services' interface and its users.
#include <string_view>

namespace pl {

// Where the configuration that a fetch notification reports came from.
enum class ConfigOrigin {
    Default,  // nothing fetched and nothing kept: every key reads as its default
    Cached,   // kept from an earlier successful fetch (this play or an earlier one)
    Remote,   // fresh from the service
};

// "Default", "Cached" or "Remote".
[[nodiscard]] constexpr std::string_view ConfigOriginName(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default:
            return "Default";
        case ConfigOrigin::Cached:
            return "Cached";
        case ConfigOrigin::Remote:
            return "Remote";
    }
    return "Default";
}

// What a fetch-completed notification passes: one per FetchConfigs call, also when the request failed.
struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
};

// Attributes sent with a fetch (the user's, the application's). The game sends none: the record has no fields,
// so a request carries no attributes. Callers may name their own empty records derived from it.
struct ConfigAttributes {};

}  // namespace pl
