#pragma once
#include "app/options.h"

namespace pl::app {
// Runs options.frames frames on the manual clock, quits in order and writes the report; returns the exit code.
int RunHeadless(const Options& options);
}  // namespace pl::app
