#pragma once
// Where a service lives, read from its base URL: for the reachability rule of a service on this machine.
#include <string>
#include <string_view>

namespace pl {

// The host of an https URL, without brackets or port, in lower case; empty when there is none.
[[nodiscard]] std::string UrlHost(std::string_view url);
// localhost, ::1 or 127.x.y.z (dotted decimal).
[[nodiscard]] bool IsLoopbackHost(std::string_view host);

}  // namespace pl
