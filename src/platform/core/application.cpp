#include "platform/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/core/log.h"

extern char** environ;

namespace pl {
namespace {

std::string& Version() {
    static std::string v = POWDERLINE_VERSION;
    return v;
}

std::filesystem::path& DataPath() {
    static std::filesystem::path p = Application::DefaultDataPath();
    return p;
}

struct TablesFolder {
    std::filesystem::path path;
    bool resolved = false;
};

TablesFolder& Tables() {
    static TablesFolder t;
    return t;
}

bool SpawnOpener(const std::string& url) {
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener in the background so that it leaves no zombie; xdg-open returns quickly.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

} // namespace

const std::string& Application::version() { return Version(); }
void Application::SetVersion(std::string v) { Version() = std::move(v); }

const std::filesystem::path& Application::persistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::filesystem::path p) { DataPath() = std::move(p); }

std::vector<std::filesystem::path> Application::DataPathCandidates() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    const std::filesystem::path dir = exe.parent_path();
    return {(dir / POWDERLINE_DATA_FROM_BIN).lexically_normal(), dir / "data"};
}

const std::filesystem::path& Application::dataPath() {
    TablesFolder& t = Tables();
    if (t.resolved) return t.path;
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

void Application::SetDataPath(std::filesystem::path p) {
    Tables().path = std::move(p);
    Tables().resolved = true;
}

std::filesystem::path Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "powderline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "powderline";
    return std::filesystem::current_path() / "powderline-data";
}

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

bool Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("Not opening a link that is not http(s): " + url);
        return false;
    }
    if (urlOpener) return urlOpener(url);
    return SpawnOpener(url);
}

} // namespace pl
