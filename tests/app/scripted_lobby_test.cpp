// The lobby and the developers' scene played through the real executable, read through the headless report:
// the settings screen is modal (its controls reachable across their rects, nothing beneath), a tap on a slider
// saves the value under the finger, PLAY keeps a camera drawing until the run replaces the lobby, a first
// start sends the player to the shop, and the developers' scene wipes the saves and lands in the lobby.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_files.h"

namespace pl::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::TempDir;

// Runs the game headless in `dir` with `args` and the input script `script`; the report, or null.
json RunGame(const TempDir& dir, const std::string& args, const json& script) {
    std::ofstream(dir.path / "in.json") << script.dump();
    const std::string cmd = std::string(POWDERLINE_BINARY) + " --headless --data-dir " + (dir.path / "data").string() +
                            " --report " + (dir.path / "r.json").string() + " --input " +
                            (dir.path / "in.json").string() + " " + args + " >/dev/null 2>" +
                            (dir.path / "err.txt").string();
    const int status = std::system(cmd.c_str());
    std::ifstream err(dir.path / "err.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ss.str();
    std::ifstream rep(dir.path / "r.json");
    return rep ? json::parse(rep, nullptr, false) : json();
}

const json* Entry(const json& report, const std::string& name) {
    for (const json& e : report["ui"])
        if (e["name"] == name) return &e;
    return nullptr;
}

struct Box {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
};
Box RectOf(const json& report, const std::string& name) {
    const json* e = Entry(report, name);
    if (!e) {
        ADD_FAILURE() << name << " is not on screen";
        return {};
    }
    const json& r = (*e)["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

json Tap(int frame, const std::string& target) { return {{"frame", frame}, {"type", "tap"}, {"target", target}}; }
json Touch(int frame, const char* type, float x, float y) {
    return {{"frame", frame}, {"type", type}, {"x", x}, {"y", y}};
}

std::vector<json> EventsOf(const json& report, const std::string& type) {
    std::vector<json> out;
    for (const json& e : report["events"])
        if (e["type"] == type) out.push_back(e);
    return out;
}

const char* const kSettingsControls[] = {
    "PotatoQualityButton", "LowQualityButton",   "NormalQualityButton", "HighQualityButton",
    "ScaleSlider",         "ShadowsToggle",      "ShadowResSlider",     "StrafeSlider",
    "SwipeSlider",         "SaveSettingsButton", "PrivacyButton",
};

struct Slider {
    const char* name;
    const char* key;
    float lo, hi;
    bool whole;
};
const Slider kSliders[] = {
    {"ScaleSlider", "ResolutionScale", 0.1f, 2.f, false},
    {"ShadowResSlider", "ShadowRes", 1.f, 5.f, true},
    {"StrafeSlider", "StrafeSpeed", 10.f, 150.f, true},
    {"SwipeSlider", "SwipeAmmount", 20.f, 300.f, true},
};
const float kTapAt[] = {0.05f, 0.5f, 0.95f};

TEST(ScriptedLobby, Table) {
    // A first look at the open settings screen gives the rects that the other cases tap at.
    TempDir probeDir("pl-lobby-probe");
    const json probe = RunGame(probeDir, "--scene 1 --save EquippedBoardId=int:0 --frames 60",
                               json::array({Tap(5, "SettingsButton")}));
    ASSERT_TRUE(probe.is_object());

    struct Case {
        const char* name;
        std::string args;
        json script;
        std::function<void(const json&)> check;
    };
    std::vector<Case> cases;

    // Every control of the settings screen: taps at points across its rect reach it (the report's tap event
    // names what the real hit test delivered the tap to).
    {
        json script = json::array({Tap(5, "SettingsButton")});
        int frame = 60;
        for (const char* c : kSettingsControls) {
            if (std::string(c) == "SaveSettingsButton" || std::string(c) == "PrivacyButton") continue;
            const Box r = RectOf(probe, c);
            for (float fx : {0.03f, 0.5f, 0.97f})
                for (float fy : {0.1f, 0.9f}) {
                    script.push_back(Touch(frame, "down", r.x + fx * r.w, r.y + fy * r.h));
                    script.push_back(Touch(frame + 1, "up", r.x + fx * r.w, r.y + fy * r.h));
                    frame += 2;
                }
        }
        cases.push_back({"EveryControlTakesTapsAcrossItsRectAndNothingBeneathIsReachable",
                         "--scene 1 --save EquippedBoardId=int:0 --frames " + std::to_string(frame + 2), script,
                         [](const json& r) {
                             EXPECT_EQ(r["scene"], 1) << "no tap went through to the lobby";
                             for (const char* c : kSettingsControls) {
                                 const json* e = Entry(r, c);
                                 ASSERT_NE(e, nullptr) << c;
                                 EXPECT_EQ((*e)["reachable"], true) << c;
                             }
                             for (const json& e : r["ui"]) {
                                 const std::string path = e["path"];
                                 if (e.contains("reachable") && path.rfind("SettingsCanvas/", 0) != 0) {
                                     EXPECT_EQ(e["reachable"], false) << path << " is reachable beneath the screen";
                                 }
                             }
                             for (const json& p : r["pressables"]) {
                                 const json* e = Entry(r, p.get<std::string>());
                                 if (e) {
                                     EXPECT_EQ((*e)["path"].get<std::string>().rfind("SettingsCanvas/", 0), 0u) << p;
                                 }
                             }
                             // The touches pressed the controls they were aimed at: each slider stands at the last
                             // point touched, near its right end.
                             for (const Slider& s : kSliders) {
                                 const json* e = Entry(r, s.name);
                                 ASSERT_NE(e, nullptr);
                                 EXPECT_GT((*e)["value"].get<float>(), s.lo + 0.9f * (s.hi - s.lo)) << s.name;
                             }
                         }});
    }

    // A tap at several points of each slider, then Save: the saved value is the one under the finger.
    for (const Slider& s : kSliders) {
        for (float f : kTapAt) {
            const Box r = RectOf(probe, s.name);
            const float x = r.x + f * r.w, y = r.y + r.h * 0.5f;
            float expected = s.lo + (x - r.x) / r.w * (s.hi - s.lo);
            if (s.whole) expected = std::nearbyint(expected);
            json script = json::array({Tap(5, "SettingsButton"), Touch(60, "down", x, y), Touch(61, "up", x, y),
                                       Tap(64, "SaveSettingsButton")});
            cases.push_back(
                {s.name, "--scene 1 --save EquippedBoardId=int:0 --frames 70", script, [s, expected, f](const json& r) {
                     const json& saved = r["saved"][s.key];
                     ASSERT_TRUE(saved.is_object()) << s.key;
                     EXPECT_NEAR(saved["value"].get<float>(), expected, 0.01f) << s.name << " at " << f;
                     const json* value = Entry(r, std::string(s.name) + "Value");
                     EXPECT_EQ(value, nullptr) << "the screen closed after Save";
                 }});
        }
    }

    // PLAY, then GO: the lobby is drawn by its second camera while the run loads, then the run replaces it.
    cases.push_back({"PlayKeepsACameraDrawingWhileTheRunLoads", "--scene 1 --save EquippedBoardId=int:0 --frames 30",
                     json::array({Tap(5, "PlayButton"), Tap(8, "PlayButton2")}), [](const json& r) {
                         EXPECT_EQ(r["scene"], 1) << "still within the loader's wait";
                         EXPECT_EQ(r["camera"], "HillCam");
                         const json* loading = Entry(r, "LoadingText");
                         ASSERT_NE(loading, nullptr);
                         EXPECT_EQ((*loading)["text"], "Loading...");
                     }});
    cases.push_back({"PlayLeadsIntoTheRun", "--scene 1 --save EquippedBoardId=int:0 --frames 140",
                     json::array({Tap(5, "PlayButton"), Tap(8, "PlayButton2")}), [](const json& r) {
                         EXPECT_EQ(r["scene"], 2);
                         EXPECT_TRUE(r["camera"].is_string());
                     }});

    // A way out chosen: the loading screen takes the next tap, so only the first choice counts.
    cases.push_back({"TheFirstWayOutCounts", "--scene 1 --frames 120",
                     json::array({Tap(5, "ShopButton"), Tap(7, "CabinButton")}), [](const json& r) {
                         EXPECT_EQ(r["scene"], 4);
                         const auto taps = EventsOf(r, "tap");
                         ASSERT_EQ(taps.size(), 2u);
                         EXPECT_EQ(taps[1]["hit"], "LoadingScreen");
                     }});

    // A first start: no PLAY until a board was equipped, and a hint towards the shop.
    cases.push_back(
        {"FirstStartShowsTheShopHintInsteadOfPlay", "--scene 1 --frames 5", json::array(), [](const json& r) {
             EXPECT_EQ(Entry(r, "PlayButton"), nullptr);
             const json* hint = Entry(r, "ShopHintText");
             ASSERT_NE(hint, nullptr);
             EXPECT_NE((*hint)["text"].get<std::string>().find("Shop"), std::string::npos);
             for (const char* toShop : {"ShopButton", "ShopHint"}) {
                 const json* e = Entry(r, toShop);
                 ASSERT_NE(e, nullptr) << toShop;
                 EXPECT_EQ((*e)["reachable"], true) << toShop;
             }
         }});
    cases.push_back({"AnEquippedBoardShowsPlay", "--scene 1 --save EquippedBoardId=int:1 --frames 5", json::array(),
                     [](const json& r) {
                         EXPECT_EQ(Entry(r, "ShopHintText"), nullptr);
                         const json* play = Entry(r, "PlayButton");
                         ASSERT_NE(play, nullptr);
                         EXPECT_EQ((*play)["reachable"], true);
                     }});

    // The developers' scene: the wipe, then the lobby with the first-start gift.
    cases.push_back({"DevelopersSceneWipesAndLandsInTheLobby",
                     "--scene 6 --save Coins=float:900 --save EquippedBoardId=int:2 --frames 120",
                     json::array({Tap(5, "WipeSavesButton")}), [](const json& r) {
                         EXPECT_EQ(r["scene"], 1);
                         EXPECT_EQ(r["saved"]["Coins"]["value"], 100);
                         EXPECT_EQ(r["saved"]["Crystals"]["value"], 2);
                         EXPECT_FALSE(r["saved"].contains("EquippedBoardId"));
                         EXPECT_NE(Entry(r, "ShopHintText"), nullptr);
                         const auto taps = EventsOf(r, "tap");
                         ASSERT_EQ(taps.size(), 1u);
                         EXPECT_EQ(taps[0]["hit"], "WipeSavesButton");
                     }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir(std::string("pl-lobby-") + c.name);
        const json r = RunGame(dir, c.args, c.script);
        ASSERT_TRUE(r.is_object()) << "no report";
        c.check(r);
    }
}

}  // namespace
}  // namespace pl::app
