#pragma once
// EventLog: what happened during a run, in order, for the headless report's "events". Game components and the
// engine call EventLog::Emit at the moment something a player would notice happens (a death, a flip, a scene
// start, a log line, a store write, an advertisement's end, ...); the host turns recording on and stamps every
// event with the host's frame index (SetFrame, before each frame: events raised between frames, by the
// services' pump, carry the index of the frame just run). Recording is off by default, so tests and the
// desktop game pay one branch per call. At most kKeep events are kept; later ones are counted as dropped.
// All calls come from the main thread.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pl {

// One field's value: null, a truth value, a whole number, a real number or a text.
class EventValue {
public:
    using Variant = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;

    EventValue(std::nullptr_t = nullptr) : v_(nullptr) {}
    EventValue(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) EventValue(T i) : v_(static_cast<std::int64_t>(i)) {}
    template <std::floating_point T>
    EventValue(T d) : v_(static_cast<double>(d)) {}
    EventValue(const char* s) : v_(std::string(s ? s : "")) {}
    EventValue(std::string s) : v_(std::move(s)) {}
    EventValue(std::string_view s) : v_(std::string(s)) {}

    [[nodiscard]] const Variant& value() const { return v_; }

private:
    Variant v_;
};

struct EventField {
    std::string_view key;
    EventValue value;
};

struct LoggedEvent {
    int frame = 0;
    std::string type;
    std::vector<std::pair<std::string, EventValue>> fields;
};

class EventLog {
public:
    static void Emit(std::string_view type, std::initializer_list<EventField> fields = {});

    static void SetRecording(bool on);
    [[nodiscard]] static bool recording();
    static void SetFrame(int frame);
    [[nodiscard]] static int frame();

    [[nodiscard]] static const std::vector<LoggedEvent>& Events();
    [[nodiscard]] static std::size_t dropped();
    static void Clear();

    static constexpr std::size_t kKeep = 200000;
};

}  // namespace pl
