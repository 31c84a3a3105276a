#pragma once
// The desktop hosts: the game in a window, a screenshot run and the render benchmark. Each runs the same
// session as the headless runner (save store, scenes, seed) and quits in order (Session::Quit, then
// Services::Shutdown), also on SIGINT/SIGTERM and when the window is closed.
#include "app/options.h"

namespace pl::app {

// The game in a resizable window, paced to Application::targetFrameRate on the real clock. Each frame: the
// window's events (mouse and touch as the pointer, typing into a focused text input, focus and minimising as
// the application's focus and pause), Engine::Frame, Services::Pump, draw, swap. While minimised, no frames
// run. With --frames N it quits after N frames. Returns the exit code (1 when no window can be opened).
int RunDesktop(const Options& options);

// Renders max(1, --frames) frames on the manual clock (--dt) into a hidden --screen-sized target and
// saves the last one as a PNG; an --input script drives the pointer and presses as in headless runs.
// Silent (null audio device). Works without a display through SDL's offscreen driver.
int RunScreenshot(const Options& options);

// Renders --frames frames (600 by default) of --scene on the manual clock into a hidden --screen-sized
// target (1280x720 by default), silent, the pointer held down at the screen's centre from the first frame. Each
// frame's GL work is flushed as a swap would (the driver may overlap one frame's drawing with the next
// frame's submission, within its own limit of frames in flight); the clock stops after all work has finished.
// Prints a summary line and, last, "fps F p99_ms M": frames per second of wall time, and the 99th
// percentile of the per-frame times (frame, services and submission of its drawing) in milliseconds.
int RunRenderBenchmark(const Options& options);

}  // namespace pl::app
