#pragma once
// Engine log: info, warning and error lines. Every line goes to the console (spdlog) and the warnings and
// errors are also kept in memory, so that tests and the headless report can read them back.
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // Lines kept since the last Clear (at most kKeep of each level; later ones are counted, not kept).
    [[nodiscard]] static const std::vector<std::string>& Warnings();
    [[nodiscard]] static const std::vector<std::string>& Errors();
    [[nodiscard]] static const std::vector<std::string>& Infos();
    static void Clear();
    // Silences the console (tests); the in-memory lines are still kept.
    static void SetConsole(bool on);

    static constexpr std::size_t kKeep = 2000;
};

}  // namespace pl
