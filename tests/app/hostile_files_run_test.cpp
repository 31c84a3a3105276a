// The game binary run on hostile files in place of its save file, input script and report: it never hangs,
// it ends in order on a signal, and each case exits with its status and message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "app_test_files.h"

namespace pl::app {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::TempDir;

struct Outcome {
    int status = -1;  // exit status; -1 when it did not exit (killed)
    bool hung = false;
    std::string output;  // stdout and stderr
};

// Runs the game with `args`; a run still alive after 60 s is killed and reported as hung.
Outcome RunGame(const TempDir& dir, const std::string& args) {
    const fs::path out = dir.path / "output.txt";
    std::string script = std::string(POWDERLINE_BINARY) + " " + args + " >" + out.string() + " 2>&1 & pid=$!; ";
    script +=
        "for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
        "if kill -0 $pid 2>/dev/null; then kill -KILL $pid; wait $pid; exit 99; fi; wait $pid";
    const std::string cmd = "bash -c '" + script + "'";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.output = ReadText(out);
    if (WIFEXITED(raw)) {
        o.status = WEXITSTATUS(raw);
        o.hung = o.status == 99;
    }
    return o;
}

void MakeFifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }

TEST(HostileFilesRun, EachCaseEndsWithItsStatusAndMessage) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        std::string args;  // "DIR" stands for the case's folder
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"save file is a FIFO", [](const fs::path& d) { MakeFifo(d / "Save_0.data"); }, "--frames 3", 0,
         "could not be read (it is a FIFO)"},
        {"save file is a directory", [](const fs::path& d) { fs::create_directories(d / "Save_0.data" / "x"); },
         "--frames 3", 0, "could not be read (it is a directory)"},
        {"save file is a device link", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "Save_0.data"); },
         "--frames 3", 0, "could not be read (it is a device)"},
        {"settings files are directories",
         [](const fs::path& d) {
             fs::create_directories(d / "services.json");
             fs::create_directories(d / "ads.json");
         },
         "--frames 30 --scene 2", 0, "ignoring the settings file"},
        {"input is a FIFO", [](const fs::path& d) { MakeFifo(d / "in.json"); }, "--frames 3 --input DIR/in.json", 2,
         "it is a FIFO"},
        {"input is a directory", [](const fs::path& d) { fs::create_directories(d / "in.json"); },
         "--frames 3 --input DIR/in.json", 2, "it is a directory"},
        {"input is a device", [](const fs::path&) {}, "--frames 3 --input /dev/zero", 2, "it is a device"},
        {"input is missing", [](const fs::path&) {}, "--frames 3 --input DIR/none.json", 2, "it does not exist"},
        {"input is empty", [](const fs::path& d) { std::ofstream(d / "in.json"); }, "--frames 3 --input DIR/in.json", 2,
         "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("pl-hostile");
        c.make(dir.path);
        std::string args = c.args;
        for (std::size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.path.string());
        const Outcome o = RunGame(dir, "--headless --data-dir " + dir.path.string() + " " + args);
        EXPECT_FALSE(o.hung);
        EXPECT_EQ(o.status, c.status) << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

TEST(HostileFilesRun, ASaveFileThatIsAFifoIsKeptAsideAndANewFileWritten) {
    TempDir dir("pl-hostile");
    MakeFifo(dir.path / "Save_0.data");
    const Outcome o = RunGame(dir, "--headless --frames 2 --save Level=int:4 --data-dir " + dir.path.string());
    ASSERT_EQ(o.status, 0) << o.output;
    struct stat st {};
    ASSERT_EQ(::stat((dir.path / "Save_0.data").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(ReadText(dir.path / "Save_0.data").find("\"Level\""), std::string::npos);
    int fifos = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().starts_with("Save_0.data.corrupt-") && fs::is_fifo(e.status())) ++fifos;
    EXPECT_EQ(fifos, 1);
}

// Waits up to `seconds` for `pid` to end; its wait status, or nullopt (and it is killed) when it is still alive.
std::optional<int> WaitFor(pid_t pid, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

TEST(HostileFilesRun, ASignalEndsARunBlockedOnAFifo) {
    // The report path is a FIFO nobody reads: opening it for writing waits for a reader. Once the run waits
    // there, SIGTERM must end the wait (the call is not restarted) and the run ends in order, reporting the
    // unwritten report as a failure.
    TempDir dir("pl-hostile");
    const fs::path fifo = dir.path / "r.json";
    MakeFifo(fifo);
    const std::string binary = POWDERLINE_BINARY, dataDir = dir.path.string(), report = fifo.string();
    const char* argv[] = {binary.c_str(),  "--headless", "--frames",     "2",    "--data-dir",
                          dataDir.c_str(), "--report",   report.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &files, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // Blocked in the open: the kernel names the wait.
    const fs::path wchan = "/proc/" + std::to_string(pid) + "/wchan";
    bool blocked = false;
    for (int i = 0; i < 3000 && !blocked; ++i) {
        blocked = ReadText(wchan).find("wait_for_partner") != std::string::npos;
        if (!blocked) ::usleep(10000);
    }
    ASSERT_TRUE(blocked) << "the run never reached the report";
    ::kill(pid, SIGTERM);
    const std::optional<int> status = WaitFor(pid, 10);
    ASSERT_TRUE(status) << "still blocked 10 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself, not in order";
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(fs::exists(dir.path / "Save_0.data")) << "the store is written before the report";
}

}  // namespace
}  // namespace pl::app
