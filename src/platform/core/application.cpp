/*
 * Keeps process-wide settings and answers questions about the system: version, data folders,
 * lifecycle events, link opening and network state. The version, folders and events live in
 * function-local statics built on first use, so they also work when called during static
 * initialisation. The read-only data folder is searched for once and the outcome cached, whereas
 * reachability is measured afresh on each call unless a flag decides it first. Links pass one
 * check before either way of opening them.
 */
#include "platform/core/application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace pl {
namespace {

std::string& Version() {
    static std::string v = POWDERLINE_VERSION;
    return v;
}

// The default is worked out on the first call, so later changes to the environment have no effect.
std::filesystem::path& DataPath() {
    static std::filesystem::path p = Application::DefaultDataPath();
    return p;
}

// `resolved` tells a search that found nothing from one not yet made, as the path is empty in both
// cases.
struct TablesFolder {
    std::filesystem::path path;
    bool resolved = false;
};

TablesFolder& Tables() {
    static TablesFolder t;
    return t;
}

// The link is passed as an argument of its own with no shell between, so characters such as & or ;
// have no special meaning. True means that the opener started, not that a page appeared.
bool SpawnOpener(const std::string& url) {
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener on a thread of its own, so that it leaves no zombie and the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so only that error retries.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Only `s` is folded, so `prefix` must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

const std::string& Application::version() { return Version(); }
void Application::SetVersion(std::string v) { Version() = std::move(v); }

const std::filesystem::path& Application::persistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::filesystem::path p) { DataPath() = std::move(p); }

std::vector<std::filesystem::path> Application::DataPathCandidates() {
    std::error_code ec;
    // The error_code form reports failure without throwing, and the caller then gets an empty
    // list.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const std::filesystem::path dir = exe.parent_path();
    // Order matters: dataPath takes the first of these that is a directory.
    return {(dir / POWDERLINE_DATA_FROM_BIN).lexically_normal(), dir / "data"};
}

const std::filesystem::path& Application::dataPath() {
    TablesFolder& t = Tables();
    if (t.resolved) return t.path;
    // Set before searching, so that a failed search is logged once and later calls return the
    // empty path straight away.
    t.resolved = true;
    const std::vector<std::filesystem::path> candidates = DataPathCandidates();
    std::string looked;
    for (const std::filesystem::path& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(c, ec)) {
            t.path = c;
            return t.path;
        }
        looked += (looked.empty() ? "" : ", ") + c.string();
    }
    Log::Error("Data tables: no data folder next to the game (looked in " +
               (looked.empty() ? std::string("nothing: the game's own path is unknown") : looked) +
               "); every table is missing");
    return t.path;
}

// Marking the folder as resolved keeps dataPath from searching and replacing it, even when the
// path given is empty.
void Application::SetDataPath(std::filesystem::path p) {
    Tables().path = std::move(p);
    Tables().resolved = true;
}

// A variable that is set but empty counts as unset; the working directory is the last resort.
std::filesystem::path Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "powderline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "powderline";
    return std::filesystem::current_path() / "powderline-data";
}

// Each of these three returns the same object on every call, so all callers share one list of
// listeners.
Event<bool>& Application::OnPause() {
    static Event<bool> e;
    return e;
}
Event<bool>& Application::OnFocus() {
    static Event<bool> e;
    return e;
}
Event<>& Application::OnQuit() {
    static Event<> e;
    return e;
}

bool Application::IsOpenableURL(std::string_view url) {
    if (url.size() > kMaxURLLength) return false;
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow the scheme; blanks and control characters are never part of a link.
    const std::size_t hostEnd = url.find_first_of("/?#", rest);
    const std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
    // Anything up to the last @ is user information: "user@host" leaves "host", while "user@"
    // leaves nothing and is refused.
    const std::size_t at = authority.rfind('@');
    if (authority.substr(at == std::string_view::npos ? 0 : at + 1).empty()) return false;
    for (const char ch : url) {
        // As unsigned values, bytes of 0x80 and above pass the test below; as negative chars they
        // would count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("Not opening a link that is not a well-formed http(s) address: " + url.substr(0, 200));
        return false;
    }
    // A custom opener replaces the system one, but sees only links that passed the check.
    if (urlOpener) return urlOpener(url);
    return SpawnOpener(url);
}

// Offline mode outranks the override, and the override outranks measuring.
NetworkReachability Application::internetReachability() {
    if (offline_) return NetworkReachability::NotReachable;
    if (reachabilityOverride_) return *reachabilityOverride_;
    return MeasureReachability(serviceOnLoopback_);
}

// Judges by the addresses of the local interfaces and sends nothing, so a positive answer means
// that a network is attached, not that a server responds.
NetworkReachability Application::MeasureReachability(bool loopbackCounts) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool network = false, loopback = false;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // The list holds one entry per address, and an interface without one can appear with a
        // null pointer.
        if (!i->ifa_addr || (i->ifa_flags & IFF_UP) == 0) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) != 0) {
            loopback = true;
            continue;
        }
        if ((i->ifa_flags & IFF_RUNNING) == 0) continue;
        if (family == AF_INET) {
            const auto a = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
            if ((a >> 24) == 127 || (a >> 16) == 0xA9FE) continue;  // loopback, link-local 169.254/16
        } else {
            const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
            if (IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a)) continue;
        }
        network = true;
    }
    ::freeifaddrs(list);
    // Loopback alone is enough only when the caller asks for it, as for a service running on this
    // machine.
    if (network || (loopbackCounts && loopback)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    return NetworkReachability::NotReachable;
}

}  // namespace pl
