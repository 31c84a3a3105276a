#pragma once
// The application as the game sees it: version, data folder, lifecycle notifications, network reachability,
// frame-rate target and opening links. The desktop and headless hosts raise the notifications.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

namespace pl {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    [[nodiscard]] static const std::string& version();
    static void SetVersion(std::string v);

    // Folder for saved data: --data-dir, else $XDG_DATA_HOME/powderline, else ~/.local/share/powderline.
    [[nodiscard]] static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path p);
    [[nodiscard]] static std::filesystem::path DefaultDataPath();

    // Folder of the game's data tables (boards, cabin items, levels, quests, dialogue): --tables, else the first
    // folder of DataPathCandidates() that exists, looked up once; empty (logged as an error, and every table
    // then falls back) when there is none.
    [[nodiscard]] static const std::filesystem::path& dataPath();
    static void SetDataPath(std::filesystem::path p);
    // Next to the running executable (/proc/self/exe): the installed tree's <bin>/../share/powderline/data,
    // then the build tree's <dir of the executable>/data.
    [[nodiscard]] static std::vector<std::filesystem::path> DataPathCandidates();

    // Raised by the host: pause (true = paused), focus (false = lost) and an orderly quit.
    static Event<bool>& OnPause();
    static Event<bool>& OnFocus();
    static Event<>& OnQuit();
    static void NotifyPause(bool paused) { OnPause().Raise(paused); }
    static void NotifyFocus(bool focused) { OnFocus().Raise(focused); }
    static void NotifyQuit() { OnQuit().Raise(); }

    // Asks the host loop to end after the current frame.
    static void Quit() { quitRequested_ = true; }
    [[nodiscard]] static bool quitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

    // Whether a network is reachable, measured at each call: an interface that is up and running with an address
    // other than a loopback or link-local one; or, when the configured service is on this machine, a loopback
    // interface that is up. An override set by SetInternetReachability (tests) wins, and NotReachable while the
    // host holds the network offline (SetOffline) wins over both.
    [[nodiscard]] static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r) { reachabilityOverride_ = r; }
    static void ClearInternetReachability() { reachabilityOverride_.reset(); }
    // Set by the online services when the service they talk to is on loopback.
    static void SetServiceOnLoopback(bool onLoopback) { serviceOnLoopback_ = onLoopback; }
    // The measurement alone: `loopbackCounts` as when the service is on loopback.
    [[nodiscard]] static NetworkReachability MeasureReachability(bool loopbackCounts);
    // The host's --offline: the network reads as unreachable for the whole run. Network clients read it
    // before they send anything.
    [[nodiscard]] static bool offline() { return offline_; }
    static void SetOffline(bool on) { offline_ = on; }

    // Stored; the desktop loop paces to it (<= 0: unpaced).
    static inline int targetFrameRate = -1;

    // Opens a link in the desktop's browser through xdg-open, as one argument and without a shell; only
    // openable links (IsOpenableURL) are opened, anything else is logged and refused. Returns whether the
    // opener could be started. Tests replace the opener.
    static bool OpenURL(const std::string& url);
    // An http or https link (scheme in any letter case) with a host, at most kMaxURLLength bytes, without
    // blanks or control characters.
    [[nodiscard]] static bool IsOpenableURL(std::string_view url);
    static constexpr std::size_t kMaxURLLength = 2048;
    static inline std::function<bool(const std::string&)> urlOpener;

private:
    static inline bool quitRequested_ = false;
    static inline bool offline_ = false;
    static inline std::optional<NetworkReachability> reachabilityOverride_;
    static inline bool serviceOnLoopback_ = false;
};

}  // namespace pl
