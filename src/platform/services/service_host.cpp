/*
 * Extracts the host from an https URL and tells whether a host names the local machine. The
 * extracted form, lower case and without brackets or port, is the one the loopback test compares
 * against.
 */
#include "platform/services/service_host.h"

#include <algorithm>
#include <cctype>

namespace pl {

std::string UrlHost(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) return {};
    std::string_view rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 literal contains colons, so it must be handled before the port is cut: "[::1]:8443"
    // gives "::1".
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
    }
    std::string host(rest.substr(0, rest.find(':')));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 in dotted decimal.
    if (host.substr(0, 4) != "127.") return false;
    // Three dots are required, so "127.1" is not accepted.
    int dots = 0;
    for (const char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

}  // namespace pl
