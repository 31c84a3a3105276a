#pragma once
#include <nlohmann/json.hpp>

namespace pl::app {
// The run's state for the headless report: the rider and the run's counters, or null when no run scene is
// active. Fields of parts that a scene does not hold are left out.
[[nodiscard]] nlohmann::json RunReport();
}  // namespace pl::app
