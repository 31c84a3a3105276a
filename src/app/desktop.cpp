/*
 * Runs the game on the desktop in three ways: live in a window, for a number of frames ending in a
 * PNG, or as a timed benchmark. Each opens a GL context and renderer, starts a session on top,
 * then repeats the engine's frame and the renderer's drawing. The live run takes its time step
 * from the clock and its input from SDL; the other two draw offscreen with a fixed step and
 * scripted input. The session has to end before the renderer, and the renderer before the window
 * that holds the GL context. Exit code 1 stands for a window, renderer or PNG failure, 2 for a bad
 * script or a scene that does not start.
 */
#include "app/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "app/desktop_input.h"
#include "app/frame_pacer.h"
#include "app/gl_window.h"
#include "app/input_script.h"
#include "app/report.h"
#include "app/session.h"
#include "app/window_lifecycle.h"
#include "platform/audio/audio_device.h"
#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/png_file.h"
#include "platform/render/render_pipeline.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "scenes/sound_bank.h"

namespace pl::app {
namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main(): the start that start-up timings count from.
const Clock::time_point processStart = Clock::now();

// This thread's CPU time in milliseconds: the work a frame does on the main thread, without the time it waits
// (for the GL's threads, or for a core on a busy machine).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The CPU time of every thread of the process in milliseconds (the GL's rasterising threads included).
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The value below which `share` (0..1) of `sorted` lies (nearest rank); 0 for none.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0.0;
    // Of 5 values, a share of 0.5 gives rank 3 and so index 2; of 10 values, 0.99 gives rank 10,
    // the maximum. The clamp lets a share of 0 pick the first value.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Mean, median, 99th percentile and maximum of a series of times; all 0 for none.
struct Spread {
    double mean = 0.0, p50 = 0.0, p99 = 0.0, max = 0.0;
};
// Takes a copy to sort, so the caller's series stays in frame order; the benchmark needs that
// order to find its worst frame.
Spread SpreadOf(std::vector<double> values) {
    Spread out;
    if (values.empty()) return out;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    out.mean = sum / static_cast<double>(values.size());
    out.p50 = Percentile(values, 0.5);
    out.p99 = Percentile(values, 0.99);
    out.max = values.back();
    return out;
}

// Applies one window event; false when the window asks to close.
bool Handle(const SDL_Event& e, DesktopInput& input, WindowLifecycle& life, std::uint32_t windowId) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Events of another window are dropped; this break leaves the outer switch.
            if (e.window.windowID != windowId) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The button may be let go while another window has the focus, and that event
                    // need not arrive here, so a held press is ended now.
                    input.Release();
                    life.SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    life.SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    input.Release();
                    life.SetMinimized(true);
                    break;
                // A minimised window can come back by more than one route, so any of these three
                // ends the minimised state.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    life.SetMinimized(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches and marks them with this id. They are
            // skipped here and below because the finger events already report the same touch.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.MouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.MouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as 0 to 1 across the window, unlike the mouse's window
            // coordinates.
            input.FingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            input.FingerMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            input.FingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_TEXTINPUT:
            // UTF-8 text that SDL sends while text input is on; RunDesktop switches that with the
            // focused field.
            UI::TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held, so holding Backspace keeps
            // deleting.
            if (e.key.keysym.sym == SDLK_BACKSPACE)
                UI::Backspace();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                UI::Submit();
            else if (e.key.keysym.sym == SDLK_ESCAPE)
                UI::Cancel();
            break;
        default:
            break;
    }
    return true;
}

// A hidden window and an offscreen target of the options' size, the renderer and the started session.
struct Offscreen {
    // Declared first so that it is destroyed last: the destructor below frees the GL objects
    // before any member goes.
    GlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<GlRenderTarget> target;
    int width = 0, height = 0;

    // Exit code on failure (message on stderr), -1 on success. These runs are silent, like headless ones.
    int Open(const Options& options) {
        // Chosen before the caller builds its session, which starts only after Open has returned.
        AudioDevice::UseNull();
        GlWindow::Config config;
        config.width = options.screenWidth;
        config.height = options.screenHeight;
        config.hidden = true;
        config.resizable = false;
        config.offscreenFallback = true;
        if (!window.Open(config)) {
            std::cerr << "Powderline: no OpenGL 3.3 context: " << window.error() << "\n";
            return 1;
        }
        renderer = std::make_unique<GlRenderer>();
        target = std::make_unique<GlRenderTarget>();
        width = options.screenWidth;
        height = options.screenHeight;
        // Init runs first, and a failure there skips the Resize.
        if (!renderer->Init() || !target->Resize(width, height)) {
            std::cerr << "Powderline: the renderer cannot start (see the log)\n";
            return 1;
        }
        // Set before the session starts, so the scene begins with the target's size and not a
        // window's.
        Screen::SetSize(width, height);
        // Callers test for `code >= 0`, so success has to be negative.
        return -1;
    }
    ~Offscreen() {
        // GL objects go while the context is still current.
        target.reset();
        renderer.reset();
    }
};

}  // namespace

// Returns 1 when the window or renderer fails, 2 when the scene does not start, and otherwise what
// FinishSession makes of the run.
int RunDesktop(const Options& options) {
    GlWindow window;
    GlWindow::Config config;
    config.width = options.screenWidth;
    config.height = options.screenHeight;
    if (!window.Open(config)) {
        std::cerr << "Powderline: cannot open a window: " << window.error()
                  << "\n(run with --headless to play without one)\n";
        return 1;
    }
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init()) {
        std::cerr << "Powderline: the renderer cannot start (see the log)\n";
        return 1;
    }
    Log::Info("Powderline: " + window.description());
    {
        // The drawable is measured in pixels and can be larger than the window on a high-density
        // display. A zero size leaves the screen size as it was.
        int dw = 0, dh = 0;
        window.DrawableSize(dw, dh);
        if (dw > 0 && dh > 0) Screen::SetSize(dw, dh);
    }

    int exitCode = 0;
    {
        // The block ends the session while the renderer and context still exist. The early return
        // keeps the same order, as locals are destroyed in reverse.
        Session session(options);
        if (!session.Start(options.scene)) return 2;
        InstallQuitSignals();
        // SDL2 can start with text input already on; switching it off makes it agree with
        // `typing`.
        SDL_StopTextInput();
        bool typing = false;

        DesktopInput input;
        WindowLifecycle life;
        FramePacer pacer;
        // Taken after the session has started, so the first time step does not include loading.
        Clock::time_point last = Clock::now();
        int frames = 0;
        bool running = true;
        while (running) {
            // The wait comes before the events are read, so the frame works with the latest input.
            // A minimised window skips it and sleeps further down instead.
            if (!life.minimized()) pacer.Wait(Application::targetFrameRate);
            int ww = 0, wh = 0, dw = 0, dh = 0;
            window.WindowSize(ww, wh);
            window.DrawableSize(dw, dh);
            input.SetSizes(ww, wh, dw, dh);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                // Sizes are refreshed in the middle of the queue, so pointer events after a resize
                // are scaled by the new size.
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    window.WindowSize(ww, wh);
                    window.DrawableSize(dw, dh);
                    input.SetSizes(ww, wh, dw, dh);
                }
                // A close request does not stop the polling: the queue is drained first, then the
                // test below leaves the loop.
                if (!Handle(e, input, life, window.windowId())) running = false;
            }
            if (!running || SignalledToQuit() || Application::quitRequested()) break;
            if (life.minimized()) {
                // With a null event SDL leaves the waiting event in the queue for the next poll.
                // The 100 ms limit means quit signals are still checked about ten times a second.
                SDL_WaitEventTimeout(nullptr, 100);
                // Without this the first frame after restoring would get the whole minimised time
                // as its step.
                last = Clock::now();
                continue;
            }
            if (dw > 0 && dh > 0) Screen::SetSize(dw, dh);

            const Clock::time_point now = Clock::now();
            // Seconds since the previous frame began, about 0.0167 at 60 frames a second. It is
            // not capped here, so a stall reaches the engine in full.
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            EventLog::SetFrame(frames);
            session.engine().Frame(dt);
            Services::Pump();
            // Framebuffer 0 is the window's own; the offscreen runs pass their target's instead.
            renderer->Render(0, Screen::width(), Screen::height());
            window.Swap();

            // Looked at after the frame, which may have moved the focus. SDL is called only when
            // the answer changes.
            const bool wantTyping = UI::FocusedInput() != nullptr;
            if (wantTyping != typing) {
                typing = wantTyping;
                if (typing)
                    SDL_StartTextInput();
                else
                    SDL_StopTextInput();
            }
            ++frames;
            // A frame count of 0 or less means no limit.
            if (options.frames > 0 && frames >= options.frames) break;
        }
        exitCode = FinishSession(session, options, SessionEnd{frames, false, nullptr});
    }
    renderer.reset();
    return exitCode;
}

int RunScreenshot(const Options& options) {
    std::vector<ScriptEvent> events;
    // The script is loaded before any GL work, so a bad one fails at once with 2.
    if (!LoadInputOption(options.input, events)) return 2;
    Offscreen gl;
    if (const int code = gl.Open(options); code >= 0) return code;
    // Declared after `gl`, so it is destroyed before the renderer and the context.
    Session session(options);
    if (!session.Start(options.scene)) return 2;
    InputScript script(std::move(events), options.input ? options.input->string() : "input");
    InstallQuitSignals();
    // At least one frame is asked for, so a count of 0 still draws something to save.
    const int count = std::max(options.frames, 1);
    int ran = 0;
    bool crashed = false;
    for (; ran < count; ++ran) {
        if (SignalledToQuit() || Application::quitRequested()) break;
        EventLog::SetFrame(ran);
        const InputScript::Step step = script.Apply(ran);
        // The session is still finished, but its code is dropped: a script error returns 2 and
        // writes no image.
        if (!step.error.empty()) {
            std::cerr << "--input: " << step.error << "\n";
            (void)FinishSession(session, options, SessionEnd{ran, false, nullptr});
            return 2;
        }
        // The frame of the crash event is not run. The image is still saved from the frames before
        // it, and the flag goes on to FinishSession.
        if (step.crash) {
            crashed = true;
            break;
        }
        // A paused frame counts towards `count` and moves the script on, so a later event can end
        // the pause, but the game and the drawing stand still.
        if (script.paused()) continue;
        // A fixed step makes game time independent of the machine's speed: 50 frames of 0.02 s are
        // one second of play.
        session.engine().Frame(static_cast<float>(options.dt));
        Services::Pump();
        gl.renderer->Render(gl.target->framebuffer(), gl.width, gl.height);
    }
    // Read back before FinishSession, so the picture is of the last drawn frame.
    const RgbaImage image = gl.target->ReadPixels();
    const bool saved = SavePng(*options.screenshot, image);
    const int code = FinishSession(session, options, SessionEnd{ran, crashed, nullptr});
    // Checked only after the session has been finished; a failed save then replaces its code with
    // 1.
    if (!saved) return 1;
    std::cout << "screenshot " << options.screenshot->string() << " " << image.width << "x" << image.height << " after "
              << ran << " frames (" << gl.window.description() << ")\n";
    return code;
}

int RunRenderBenchmark(const Options& options) {
    std::vector<ScriptEvent> events;
    if (!LoadInputOption(options.input, events)) return 2;
    Offscreen gl;
    if (const int code = gl.Open(options); code >= 0) return code;
    Session session(options);
    if (!session.Start(options.scene)) return 2;
    InstallQuitSignals();
    const int count = options.frames > 0 ? options.frames : 600;
    // Without a script the finger is held down at the centre of the screen from the start.
    InputScript script(std::move(events), options.input ? options.input->string() : "input");
    // On a 1280x720 target this is (640, 360). No release is queued here.
    if (!options.input) Pointer::Queue({PointerEvent::Type::Down, {gl.width * 0.5f, gl.height * 0.5f}});
    // Shared by the three loops below, so the later frames carry on with the script where the
    // measured ones stopped.
    int scriptFrame = 0;
    std::string scriptError;
    // The script's events for the next frame; false ends the run (an error, or a crash event: no crash here).
    auto applyScript = [&] {
        const InputScript::Step step = script.Apply(scriptFrame++);
        if (!step.error.empty()) scriptError = step.error;
        // A crash event ends the run with `scriptError` still empty, so the figures are printed;
        // an error suppresses them.
        return step.error.empty() && !step.crash;
    };

    // A frame: the game's frame and the renderer's submission, then a wait until the previous frame's GL work is
    // done: one frame in flight, as a double-buffered swap chain paces a GPU (a frame's GL work overlaps the next
    // frame's CPU work, never more), so frame times add up to the run and a slow frame shows as one. The CPU
    // side is the main thread's CPU time for the game's frame and the submission.
    std::vector<double> times, cpuTimes;
    // Room is reserved up front so that growing the series does not land in a frame being timed.
    times.reserve(static_cast<std::size_t>(count));
    cpuTimes.reserve(static_cast<std::size_t>(count));
    double gameMs = 0.0, firstFrameMs = 0.0;
    Clock::time_point start = Clock::now();
    double processCpuMs = 0.0;
    // Null at first, as no earlier frame is in flight.
    void* inFlight = nullptr;
    auto frame = [&] {
        const Clock::time_point t0 = Clock::now();
        const double cpu0 = ThreadCpuMs();
        session.engine().Frame(static_cast<float>(options.dt));
        Services::Pump();
        const Clock::time_point t1 = Clock::now();
        gl.renderer->Render(gl.target->framebuffer(), gl.width, gl.height);
        // Read before the fence calls, so the wait for the GL is not part of the frame's CPU time.
        cpuTimes.push_back(ThreadCpuMs() - cpu0);
        // This frame's fence is placed before the previous one is waited for. Frame 5 thus waits
        // for frame 4's work and leaves its own to overlap frame 6.
        void* fence = GlWindow::Fence();
        GlWindow::WaitFence(inFlight);
        inFlight = fence;
        gameMs += MsBetween(t0, t1);
        times.push_back(MsBetween(t0, Clock::now()));
    };
    for (int i = 0; i < count; ++i) {
        // applyScript stands last, so a quit does not use up a script step.
        if (SignalledToQuit() || Application::quitRequested() || !applyScript()) break;
        // Paused turns still use up `count`, so fewer frames may be measured than were asked for.
        if (script.paused()) continue;
        frame();
        if (times.size() == 1) {
            // The first frame is waited for to its end, so that the start-up time covers its GL
            // work too. The next frame then has nothing to wait for.
            GlWindow::WaitFence(inFlight);
            inFlight = nullptr;
            firstFrameMs = MsBetween(processStart, Clock::now());
            const Clock::time_point waited = Clock::now();
            scenes::SoundBank::Preload();  // the music being made would count as the frames' work
            // Stored negative so that adding the later reading leaves the difference: -900 ms plus
            // 3900 ms is 3000 ms for the frames after the first.
            processCpuMs = -ProcessCpuMs();
            // Moves the start forward by the time spent preloading, which keeps it out of the
            // frame rate.
            start += Clock::now() - waited;
        }
    }
    // The last frame is still in flight; its work belongs in the wall and CPU time taken next.
    GlWindow::WaitFence(inFlight);
    processCpuMs += ProcessCpuMs();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // Copied now, as the extra frames below would replace the counts of the last measured frame.
    const GlRenderer::Stats stats = gl.renderer->stats();
    const RendererCounts renderers = CountRenderers();
    const int ran = static_cast<int>(times.size());

    // Further frames each waited for to the end before the next begins: a window's swap on a software renderer
    // waits so (the drawing is copied to the window), so these are the frame times a player sees there.
    std::vector<double> finished;
    // No more than were measured, and 120 at most: a run of 30 frames gets 30 here, one of 600
    // gets 120.
    const int finishedFrames = std::min(ran, 120);
    for (int i = 0; i < finishedFrames && !SignalledToQuit() && scriptError.empty() && applyScript(); ++i) {
        if (script.paused()) continue;
        const Clock::time_point t0 = Clock::now();
        session.engine().Frame(static_cast<float>(options.dt));
        gl.renderer->Render(gl.target->framebuffer(), gl.width, gl.height);
        GlWindow::Finish();
        finished.push_back(MsBetween(t0, Clock::now()));
    }

    // The passes' shares, from further frames in which every pass waits for its own GL work.
    std::array<double, GlRenderer::kPassCount> passMs{};
    // Switched on only after the other measurements, because waiting for every pass removes the
    // overlap they are meant to show.
    gl.renderer->SetPassTiming(true);
    const int timedFrames = std::min(ran, 120);
    for (int i = 0; i < timedFrames && !SignalledToQuit() && scriptError.empty() && applyScript(); ++i) {
        if (script.paused()) continue;
        session.engine().Frame(static_cast<float>(options.dt));
        gl.renderer->Render(gl.target->framebuffer(), gl.width, gl.height);
        // Sums each pass over the frames; the division comes when the results are printed.
        for (int p = 0; p < GlRenderer::kPassCount; ++p)
            passMs[static_cast<std::size_t>(p)] += gl.renderer->stats().passMs[static_cast<std::size_t>(p)];
    }
    gl.renderer->SetPassTiming(false);
    // `ran` holds the measured frames alone, not the extra ones of the last two loops.
    const int code = FinishSession(session, options, SessionEnd{ran, false, nullptr});
    if (!scriptError.empty()) {
        std::cerr << "--input: " << scriptError << "\n";
        return 2;
    }

    const Spread frameMs = SpreadOf(times), cpuMs = SpreadOf(cpuTimes), finishedMs = SpreadOf(finished);
    // 600 frames in 10 s of wall time give 60.
    const double fps = wall > 0.0 ? ran / wall : 0.0;
    // The scene may be drawn at another width than the target: 960 on a 1280 target prints as
    // 0.75.
    const double scale = stats.sceneWidth > 0 ? static_cast<double>(stats.sceneWidth) / gl.width : 1.0;
    std::printf(
        "render-benchmark scene %d %dx%d frames %d: meshes %d visible %d casters %d batches %d triangles %ld "
        "shadow triangles %ld lights %d "
        "shadows %s (%d) scale %.2f; renderers live %d drawn %d culled %d; game %.2f ms/frame; %s\n",
        options.scene, gl.width, gl.height, ran, stats.meshes, stats.visible, stats.shadowCasters, stats.batches,
        stats.triangles, stats.shadowTriangles, stats.lights, stats.shadows ? "on" : "off",
        RenderPipeline::mainLightShadowmapResolution(), scale, renderers.live, renderers.drawn, renderers.culled,
        ran > 0 ? gameMs / ran : 0.0, gl.window.description().c_str());
    // `cpuTimes` is still in run order, so the distance from its start is the frame's index,
    // counted from 0 without paused turns. An empty series prints -1.
    const auto worst = std::max_element(cpuTimes.begin(), cpuTimes.end());
    std::printf(
        "frame mean_ms %.2f p50_ms %.2f p99_ms %.2f max_ms %.2f; cpu mean_ms %.2f p99_ms %.2f max_ms %.2f "
        "(frame %d); first frame %.1f ms after start\n",
        frameMs.mean, frameMs.p50, frameMs.p99, frameMs.max, cpuMs.mean, cpuMs.p99, cpuMs.max,
        worst != cpuTimes.end() ? static_cast<int>(worst - cpuTimes.begin()) : -1, firstFrameMs);
    double passTotal = 0.0;
    for (double ms : passMs) passTotal += ms;
    std::printf(
        "finished frames %d (each waited for, as a window's swap waits here): mean_ms %.2f p99_ms %.2f max_ms %.2f\n",
        static_cast<int>(finished.size()), finishedMs.mean, finishedMs.p99, finishedMs.max);
    // Divided by one frame fewer, because the CPU reading began after the first: 3000 ms over 600
    // frames is 3000 / 599, about 5.01 ms.
    std::printf("process cpu_ms %.2f per frame after the first (every thread: the game and the GL's rasteriser)\n",
                ran > 1 ? processCpuMs / (ran - 1) : 0.0);
    std::printf("passes (%d frames, each pass finished):", timedFrames);
    for (int p = 0; p < GlRenderer::kPassCount; ++p) {
        const double ms = passMs[static_cast<std::size_t>(p)];
        // The share is of the passes' total, not of the frame: 2 ms out of 8 ms prints as 25.0%.
        std::printf(" %s %.1f%% (%.2f ms)", GlRenderer::PassName(static_cast<GlRenderer::Pass>(p)),
                    passTotal > 0.0 ? 100.0 * ms / passTotal : 0.0, timedFrames > 0 ? ms / timedFrames : 0.0);
    }
    std::printf("\n");
    std::printf("fps %.1f p99_ms %.2f\n", fps, frameMs.p99);
    std::fflush(stdout);
    return code;
}

}  // namespace pl::app
