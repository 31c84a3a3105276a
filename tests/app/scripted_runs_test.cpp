// Scripted end-to-end runs of the real executable over the scenes, read through the report: what a player
// sees and reaches (the "ui" tree, taps through the real hit test), what happened when ("events"), and how
// the runner refuses bad arguments and reports failures (exit status and message).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app_test_files.h"

namespace pl::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::TempDir;

// What one finished process left behind. The report is a JSON null when no r.json could be opened
// and a discarded value when its text did not parse; is_object() is false for both, which is what
// the table tests before it trusts a report.
struct GameRun {
    // The path of the caller's TempDir, kept so that a check can open files the game wrote, such
    // as the save file.
    fs::path dir;
    // Stays -1 unless the command exited normally, so it can never equal an expected status.
    int status = -1;
    std::string err;
    json report;
};

// Runs the game with `args`, an input script (when not empty) and a report in `dir`.
GameRun RunGame(const TempDir& dir, const std::string& args, const std::string& script = "") {
    // The arguments go through the shell unescaped. Rows rely on this: single quotes keep a space
    // inside one argument, and '' passes an empty one.
    std::string cmd = std::string(POWDERLINE_BINARY) + " " + args;
    if (!script.empty()) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the game starts.
        std::ofstream(dir.path / "in.json") << script;
        cmd += " --input " + (dir.path / "in.json").string();
    }
    const fs::path err = dir.path / "err.txt";
    cmd += " >/dev/null 2>" + err.string();
    // Blocks until the game ends and has no time limit of its own; the --frames option in the
    // arguments is what bounds a run.
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.dir = dir.path;
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, so it has to be unpacked before it is compared.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    // The name is fixed here, but the --report option is not added: a caller that wants the report
    // must pass this very path. A report sent elsewhere, as to /dev/full, leaves the member null.
    std::ifstream rep(dir.path / "r.json");
    // The last argument turns exceptions off, so a truncated report gives a discarded value and
    // not a throw that would end the test.
    if (rep) r.report = json::parse(rep, nullptr, false);
    return r;
}

// Gives the first entry of that name, or nullptr when nothing in the tree bears it. The pointer
// leads into the report passed in and is valid only as long as that report, so never pass a
// temporary.
const json* UiEntry(const json& report, const std::string& name) {
    for (const json& e : report["ui"])
        if (e["name"] == name) return &e;
    return nullptr;
}

// Copies the matching events in report order. The result may be empty, so callers assert its size
// before they index it.
std::vector<json> EventsOf(const json& report, const std::string& type) {
    std::vector<json> out;
    for (const json& e : report["events"])
        if (e["type"] == type) out.push_back(e);
    return out;
}

// The run's launch as a player does it: five downward swipes, then the finger held; `more` adds events.
std::string LaunchScript(const std::string& more = "") {
    json ev = json::array();
    // The swipes start at frames 2, 12, 22, 32 and 42. The loop leaves f at 52, which is the frame
    // of the final touch and the bound that the death case compares against.
    int f = 2;
    for (int k = 0; k < 5; ++k, f += 10) {
        // One swipe takes three consecutive frames: down at y 520, a move of 120 pixels to y 400,
        // and up at that same point.
        ev.push_back({{"frame", f}, {"type", "down"}, {"x", 640}, {"y", 520}});
        ev.push_back({{"frame", f + 1}, {"type", "move"}, {"x", 640}, {"y", 400}});
        ev.push_back({{"frame", f + 2}, {"type", "up"}, {"x", 640}, {"y", 400}});
    }
    // No "up" follows, so the finger stays on the screen unless an event from `more` changes that.
    ev.push_back({{"frame", f}, {"type", "down"}, {"x", 640}, {"y", 300}});
    // The extra events must be a JSON list; malformed text throws here. They may be appended at
    // the end whatever their frames, since the parser orders a script by frame.
    if (!more.empty())
        for (const json& e : json::parse(more)) ev.push_back(e);
    return ev.dump();
}

// One row of the table: a single process, the status it must exit with, and what to look for
// afterwards.
struct ScriptedCase {
    const char* name;
    std::string args;    // after --headless --data-dir --report
    std::string script;  // input script, empty for none
    int status;
    // Called for failing statuses too, so a row that expects 2 can look at the message in err.
    std::function<void(const GameRun&)> check;
};

// Each row runs in a folder of its own, through the loop at the end. A failed ASSERT inside a
// check leaves only that lambda, so the later rows still run.
TEST(ScriptedRuns, Table) {
    // The word SERVICES in a row's arguments is replaced by the path of a settings file just
    // before the run.
    const ScriptedCase cases[] = {
        {"LobbySettingsPanelCoversThePlayButton", "--scene 1 --save EquippedBoardId=int:0 --frames 20",
         R"([{"frame": 5, "type": "tap", "target": "SettingsButton"}])", 0,
         [](const GameRun& r) {
             const json* play = UiEntry(r.report, "PlayButton");
             ASSERT_NE(play, nullptr);
             // The two fields differ on purpose: a covered button keeps its own enabled state, and
             // only the hit test makes it unreachable.
             EXPECT_EQ((*play)["interactable"], true);
             EXPECT_EQ((*play)["reachable"], false) << "the open settings panel lies over it";
             // The list of pressable names has to agree with the hit test and leave the covered
             // button out.
             for (const json& n : r.report["pressables"]) EXPECT_NE(n, "PlayButton");
             const auto taps = EventsOf(r.report, "tap");
             ASSERT_EQ(taps.size(), 1u);
             EXPECT_EQ(taps[0]["frame"], 5);
             EXPECT_EQ(taps[0]["hit"], "SettingsButton");
         }},
        {"ATapAtACoveredButtonHitsThePanelOverIt", "--scene 1 --save EquippedBoardId=int:0 --frames 40",
         R"([{"frame": 5, "type": "tap", "target": "SettingsButton"}, {"frame": 20, "type": "tap", "target": "PlayButton"}])",
         0,
         [](const GameRun& r) {
             const auto taps = EventsOf(r.report, "tap");
             // "target" is the name the script asked for and "hit" is what received the tap. The
             // second tap must hit something, but not the button it aimed at.
             ASSERT_EQ(taps.size(), 2u);
             EXPECT_EQ(taps[1]["target"], "PlayButton");
             EXPECT_FALSE(taps[1]["hit"].is_null());
             EXPECT_NE(taps[1]["hit"], "PlayButton");
             EXPECT_EQ(r.report["scene"], 1) << "the run did not start";
             // The one event is the start in the lobby; a second would mean that the tap had
             // changed the scene.
             EXPECT_EQ(EventsOf(r.report, "scene").size(), 1u);
         }},
        {"LobbyTreeAndFields", "--scene 1 --save EquippedBoardId=int:0 --frames 3", "", 0,
         [](const GameRun& r) {
             const json* play = UiEntry(r.report, "PlayButton");
             ASSERT_NE(play, nullptr);
             EXPECT_EQ((*play)["reachable"], true);
             const std::string path = (*play)["path"];
             // rfind with position 0 matches only at the very start, so this is a prefix test.
             EXPECT_EQ(path.rfind("LobbyCanvas/", 0), 0u) << path << ": names joined from the scene root";
             // "/PlayButton" is 11 characters long; with the slash included, the last part of the
             // path must be the whole name and not just end in it.
             EXPECT_EQ(path.substr(path.size() - 11), "/PlayButton") << path;
             ASSERT_EQ((*play)["rect"].size(), 4u);
             const json* label = UiEntry(r.report, "PlayButtonLabel");
             ASSERT_NE(label, nullptr);
             EXPECT_EQ((*label)["text"], "PLAY");
             EXPECT_EQ((*label)["shown"], "PLAY") << "the text as drawn";
             EXPECT_TRUE(r.report["camera"].is_string());
             EXPECT_TRUE(r.report["render"]["renderScale"].is_number());
             EXPECT_EQ(r.report["counters"]["routines"].is_number(), true);
             EXPECT_TRUE(r.report["build"]["commit"].is_string());
             const auto scenes = EventsOf(r.report, "scene");
             ASSERT_EQ(scenes.size(), 1u);
             EXPECT_EQ(scenes[0]["index"], 1);
             EXPECT_EQ(EventsOf(r.report, "save").back()["ok"], true);
         }},
        {"TapWaitsUntilTheTargetIsReachable", "--scene 1 --save EquippedBoardId=int:0 --frames 30 --report-every 10",
         R"([{"frame": 2, "type": "tap", "target": "SettingsButton"},
             {"frame": 4, "type": "tap", "target": "SaveSettingsButton"},
             {"frame": 3, "type": "tap", "target": "PlayButton", "wait": true}])",
         0,
         [](const GameRun& r) {
             const auto taps = EventsOf(r.report, "tap");
             // Events stand in the order of delivery. The PLAY tap is scheduled for frame 3,
             // before the Save tap at 4, yet comes third, because the panel opened at frame 2
             // covers PLAY until Save closes it.
             ASSERT_EQ(taps.size(), 3u);
             EXPECT_EQ(taps[2]["target"], "PlayButton");
             EXPECT_EQ(taps[2]["hit"], "PlayButton");
             EXPECT_GT(taps[2]["frame"].get<int>(), 4) << "it waited for the panel to close";
             // 30 frames with an entry every 10 give three entries, at 0, 10 and 20, so the one at
             // index 1 is frame 10.
             ASSERT_EQ(r.report["trace"].size(), 3u);
             EXPECT_EQ(r.report["trace"][1]["frame"], 10);
         }},
        // Riding straight on, the rider meets an obstacle; the death uploads the run under the (empty) name,
        // which the configured client refuses without asking; --strict turns the logged error into status 3.
        {"RunDeathAndARefusedUpload",
         "--scene 2 --seed 1 --save EquippedBoardId=int:0 --frames 4000 --offline --strict --services SERVICES",
         LaunchScript(), 3,
         [](const GameRun& r) {
             const auto deaths = EventsOf(r.report, "death");
             ASSERT_FALSE(deaths.empty());
             const std::string cause = deaths[0]["cause"];
             EXPECT_TRUE(cause == "obstacle" || cause == "landing") << cause;
             // The held touch of the launch script begins at frame 52, so an earlier death would
             // mean the launch itself had failed.
             EXPECT_GT(deaths[0]["frame"].get<int>(), 52) << "after the launch";
             EXPECT_GT(deaths[0]["dist"].get<double>(), 0.0);
             const auto uploads = EventsOf(r.report, "upload");
             ASSERT_FALSE(uploads.empty());
             EXPECT_EQ(uploads[0]["name"], "");
             EXPECT_EQ(uploads[0]["outcome"], "refused");
             // The refusal is reported in the very frame of the death, with no wait for an answer.
             EXPECT_EQ(uploads[0]["frame"], deaths[0]["frame"]);
             // The run's own list of uploads and the event log must tell the same story.
             EXPECT_EQ(r.report["run"]["uploads"].size(), uploads.size());
             EXPECT_NE(r.err.find("--strict"), std::string::npos) << r.err;
         }},
        // Riding on from the launch: each bird takes off from its perch on the track just ahead of the rider
        // (none on a piece parked off the track), and the culling has switched renderers off.
        {"BirdsTakeOffNearTheRiderAndTheCullingDrawsFewer",
         "--scene 2 --seed 1 --save EquippedBoardId=int:0 --frames 1500", LaunchScript(), 0,
         [](const GameRun& r) {
             const auto birds = EventsOf(r.report, "bird");
             EXPECT_GE(birds.size(), 2u);
             for (const json& b : birds) {
                 EXPECT_LT(std::abs(b["x"].get<double>()), 40.0) << b.dump();
                 // Distance along the track from rider to bird at take-off. With the rider at z
                 // 100, the bird must rise between z 95 and 140.
                 const double ahead = b["z"].get<double>() - b["riderZ"].get<double>();
                 EXPECT_GT(ahead, -5.0) << b.dump();
                 EXPECT_LT(ahead, 40.0) << b.dump();
             }
             // The run's counter must match the logged take-offs, so no bird is counted twice or
             // missed.
             EXPECT_EQ(r.report["run"]["birdsCatched"].get<int>(), static_cast<int>(birds.size()));
             const json& n = r.report["renderers"];
             // Both are needed: something was switched off, and fewer renderers are drawn than
             // exist.
             EXPECT_GT(n["culled"].get<int>(), 0);
             EXPECT_LT(n["drawn"].get<int>(), n["live"].get<int>());
         }},
        {"AnAdRevivesOnlyWhenWatchedToTheEnd",
         "--scene 2 --seed 1 --save EquippedBoardId=int:0 --frames 4000 --ad-result skipped",
         LaunchScript(R"([{"frame": 60, "type": "tap", "target": "ReviveAdButton", "wait": true}])"), 0,
         [](const GameRun& r) {
             const auto ads = EventsOf(r.report, "ad");
             // The tap waits from frame 60 until the revive button is reachable, and must lead to
             // exactly one advertisement.
             ASSERT_EQ(ads.size(), 1u);
             EXPECT_EQ(ads[0]["outcome"], "skipped");
             // The outcome comes in a later frame than the tap that asked for it, never in the
             // same one.
             EXPECT_GT(ads[0]["frame"].get<int>(), EventsOf(r.report, "tap")[0]["frame"].get<int>());
             EXPECT_TRUE(EventsOf(r.report, "revive").empty());
         }},
        // The obstacle death at this seed holds the run: from the frame after it, every trace entry (ten
        // seconds and more) shows the same distance, coins, score and place of the rider.
        {"ADeathHoldsTheRiderAndTheCounters",
         "--scene 2 --seed 1 --save EquippedBoardId=int:0 --frames 3600 --report-every 60", LaunchScript(), 0,
         [](const GameRun& r) {
             const auto deaths = EventsOf(r.report, "death");
             // A second death would mean that the rider had been released and rode on.
             ASSERT_EQ(deaths.size(), 1u);
             const int died = deaths[0]["frame"];
             // Points to the first trace entry after the death, the reference for all later ones.
             // It leads into r.report, which outlives the loop.
             const json* held = nullptr;
             int last = 0;
             for (const json& t : r.report["trace"]) {
                 // An entry from the death's own frame is skipped as well, since the values need
                 // to stand still only from the frame after it.
                 if (t["frame"].get<int>() <= died) continue;
                 last = t["frame"];
                 if (!held) {
                     held = &t;
                     continue;
                 }
                 for (const char* k : {"dist", "coins", "score", "underslides", "birdsCatched"})
                     EXPECT_EQ(t["run"][k], (*held)["run"][k]) << k << " at frame " << last;
                 EXPECT_EQ(t["run"]["rider"]["position"], (*held)["run"]["rider"]["position"]) << "frame " << last;
                 EXPECT_EQ(t["run"]["rider"]["isDead"], true);
             }
             // Also guards against an empty comparison: if no entry followed the death, last would
             // still be 0 and the difference negative. With entries every 60 frames the last is at
             // 3540, so the death must come by frame 2340.
             EXPECT_GE(last - died, 1200) << "ten seconds of the death screen looked at";
         }},
        // A revive for an advertisement watched to the end releases the rider where it fell: with the finger
        // down again it rides on from the death's distance.
        {"AnAdReviveRidesOnFromTheDeathsDistance",
         "--scene 2 --seed 1 --save EquippedBoardId=int:0 --frames 3600 --report-every 30",
         LaunchScript(R"([{"frame": 60, "type": "tap", "target": "ReviveAdButton", "wait": true},
                          {"frame": 3000, "type": "down", "x": 640, "y": 300}])"),
         0,
         [](const GameRun& r) {
             const auto deaths = EventsOf(r.report, "death");
             const auto revives = EventsOf(r.report, "revive");
             ASSERT_EQ(deaths.size(), 1u);
             ASSERT_EQ(revives.size(), 1u);
             EXPECT_EQ(revives[0]["kind"], "ad");
             // The two distances below are split at frame 3000, which only means something if the
             // revive is already over by then.
             ASSERT_LT(revives[0]["frame"].get<int>(), 3000) << "revived before the finger comes back";
             const double died = deaths[0]["dist"];
             // With an entry every 30 frames, `before` ends as the distance at frame 2970 and
             // `after` as the one at 3570. For a death at 200 they must lie within 199.5 to 200.5
             // and above 205.
             double before = 0.0, after = 0.0;
             for (const json& t : r.report["trace"]) {
                 if (t["frame"].get<int>() < 3000) before = t["run"]["dist"];
                 after = t["run"]["dist"];
             }
             EXPECT_NEAR(before, died, 0.5) << "released where it fell, the slowed game nearly still";
             EXPECT_GT(after, died + 5.0) << "riding on from there";
             EXPECT_EQ(r.report["run"]["rider"]["isDead"], false);
         }},
        {"ACrashKeepsWhatTheFocusLossAndThePauseWrote", "--scene 1 --save Level=int:7 --frames 30",
         R"([{"frame": 2, "type": "focus", "on": false}, {"frame": 3, "type": "focus", "on": true},
             {"frame": 4, "type": "pause", "on": true}, {"frame": 6, "type": "pause", "on": false},
             {"frame": 8, "type": "crash"}])",
         0,
         [](const GameRun& r) {
             // The scripted crash still leaves a report and exits with 0, which lets the case
             // inspect the state at that point.
             EXPECT_EQ(r.report["crashed"], true);
             // The run stops at the crash event's frame, well short of the 30 that were asked for.
             EXPECT_EQ(r.report["frames"], 8);
             const auto saves = EventsOf(r.report, "save");
             // Only losing the focus (frame 2) and entering the pause (frame 4) write; coming back
             // at 3 and 6 does not.
             ASSERT_EQ(saves.size(), 2u) << "the focus loss and the pause wrote; no quit followed";
             EXPECT_EQ(saves[0]["frame"], 2);
             EXPECT_EQ(saves[1]["frame"], 4);
             // Reads the file itself and not the report, since what survives on disk is the point.
             // The loop below passes "data" as the data folder.
             std::ifstream in(r.dir / "data" / "Save_0.data");
             std::stringstream text;
             text << in.rdbuf();
             EXPECT_NE(text.str().find("Level"), std::string::npos);
         }},
        {"UnknownTapTargetWithoutWait", "--scene 1 --save EquippedBoardId=int:0 --frames 5",
         R"([{"frame": 0, "type": "move", "x": 1, "y": 1}, {"frame": 1, "type": "tap", "target": "NoSuchButton"}])", 2,
         [](const GameRun& r) { EXPECT_NE(r.err.find("entry 1"), std::string::npos) << r.err; }},
        {"MalformedEventField", "--scene 1 --save EquippedBoardId=int:0 --frames 5",
         R"([{"frame": 1, "type": "focus", "on": "yes"}])", 2,
         [](const GameRun& r) { EXPECT_NE(r.err.find("entry 0"), std::string::npos) << r.err; }},
    };
    for (const ScriptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps one run's saves and report from reaching the next.
        TempDir dir(std::string("pl-scripted-") + c.name);
        std::string args = c.args;
        // The path is known only now that the folder exists, which is why the table holds a
        // placeholder.
        if (const auto at = args.find("SERVICES"); at != std::string::npos) {
            // A configured leaderboard on a loopback port nothing listens on (the runs are --offline anyway).
            std::ofstream(dir.path / "services.json")
                << json{{"baseUrl", "https://127.0.0.1:9"}, {"publicKey", std::string(64, 'a')}}.dump();
            // 8 is the length of "SERVICES".
            args.replace(at, 8, (dir.path / "services.json").string());
        }
        const GameRun r = RunGame(dir,
                                  "--headless --data-dir " + (dir.path / "data").string() + " --report " +
                                      (dir.path / "r.json").string() + " " + args,
                                  c.script);
        // Not fatal, so the row's check still runs and adds its detail to the failure.
        EXPECT_EQ(r.status, c.status) << r.err;
        // Rows that expect a failure may end without a report. This ASSERT stands in the test
        // body, so unlike one inside a check it ends the whole table.
        if (c.status == 0) {
            ASSERT_TRUE(r.report.is_object()) << "no report";
        }
        c.check(r);
    }
}

// Arguments refused before anything runs: status 2 and a message that names the option.
TEST(ScriptedRuns, BadArgumentsAreRefusedWithAClearMessage) {
    struct Case {
        std::string args;
        const char* inMessage;
    };
    // Several values are ones a lenient number parser would take: nan and inf, a leading space
    // before 5, and 0x1p3, which is hexadecimal notation for 8. 1e-50 is a proper number, but lies
    // below the smallest positive float of about 1.4e-45.
    const Case cases[] = {
        {"--dt nan", "--dt"},
        {"--dt inf", "--dt"},
        {"--dt 0", "--dt"},
        {"--dt -0.01", "--dt"},
        {"--data-dir ''", "--data-dir"},
        {"--frames -1", "--frames: expected a whole number"},
        {"--save 'K=int: 5'", "bad int value"},
        {"--save K=float:0x1p3", "bad float value"},
        {"--save K=float:1e-50", "too small"},
        {"--services ''", "--services"},
        {"--ad-result maybe", "--ad-result"},
        {"--tables ''", "--tables: '' is not a folder"},
        {"--tables /nonexistent-tables", "--tables: '/nonexistent-tables' is not a folder"},
        {"--tables /dev/null", "is not a folder"},
        {"--input /", "--input: /: cannot be read: it is a directory"},
        {"--input /dev/zero", "it is a device"},
        {"--input /nonexistent-script.json", "it does not exist"},
    };
    // One folder can serve every row because each is expected to be refused; err.txt is
    // overwritten by each run.
    TempDir dir("pl-scripted-args");
    for (const Case& c : cases) {
        // A row that tests --data-dir or --frames brings its own, so the default is left out and
        // the option appears just once. The default of one frame keeps the run short should a bad
        // argument be accepted.
        const std::string dataDir = c.args.rfind("--data-dir", 0) == 0 ? "" : " --data-dir " + dir.path.string();
        const std::string frames = c.args.rfind("--frames", 0) == 0 ? "" : " --frames 1";
        const GameRun r = RunGame(dir, "--headless" + frames + dataDir + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.args << " gave: " << r.err;
        EXPECT_LT(r.err.size(), 400u) << c.args << ": a short message, not a bound of hundreds of digits";
    }
}

TEST(ScriptedRuns, FailedWritesFailTheRunWithTheReason) {
    TempDir dir("pl-scripted-full");
    // /dev/full opens normally and fails each write with "No space left on device", so the error
    // shows only when the report is written out.
    const GameRun full = RunGame(dir, "--headless --frames 2 --data-dir " + dir.path.string() + " --report /dev/full");
    // Status 1 is a run that failed at its work, as opposed to 2 for refused arguments and 3 for
    // --strict.
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("No space"), std::string::npos) << full.err;

    // The store's folder lies under a regular file: the write at quit cannot succeed.
    std::ofstream(dir.path / "plain-file") << "x";
    // No folder can be created beneath a regular file. Unlike a folder without write permission,
    // this fails for root too, so the result does not depend on the user running the tests.
    const GameRun store =
        RunGame(dir, "--headless --frames 2 --data-dir " + (dir.path / "plain-file" / "saves").string());
    EXPECT_EQ(store.status, 1);
    EXPECT_NE(store.err.find("could not be written at quit"), std::string::npos) << store.err;
}

}  // namespace
}  // namespace pl::app
