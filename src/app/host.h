#pragma once
namespace pl::app {
// Parses the command line and runs the game (desktop) or the headless runner; returns the exit code.
int Main(int argc, char** argv);
}  // namespace pl::app
