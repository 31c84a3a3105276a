// Scripted input files: what a valid script does and how a bad one is reported.
#include <gtest/gtest.h>

#include "app/input_script.h"

namespace pl::app {
namespace {

// Each row must make ParseInputScript return false with a message that points to the fault. The
// rows go from the whole text to the list, then to one entry and its fields. Entries count from 0:
// in the third row a valid entry comes first, so the bare 3 is reported as entry 1.
TEST(InputScriptFile, BadEntriesNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        // Matched as a substring, so the rest of the message may be reworded freely.
        const char* expectInError;
    };
    // Most rows break one thing in an otherwise complete entry, so the message can only come from
    // that check. The 1e300 row is valid JSON and fits a double, but lies far beyond a float's
    // limit of about 3.4e38.
    const Case cases[] = {
        {"{", "swipes.json: not valid JSON"},
        {"{\"frame\": 1}", "swipes.json: expected a JSON list"},
        {"[{\"frame\": 1, \"type\": \"down\", \"x\": 1, \"y\": 2}, 3]", "swipes.json: entry 1: not an object"},
        {"[{\"type\": \"down\", \"x\": 1, \"y\": 2}]", "entry 0: \"frame\""},
        {"[{\"frame\": -1, \"type\": \"down\", \"x\": 1, \"y\": 2}]", "entry 0: \"frame\""},
        {"[{\"frame\": 1.5, \"type\": \"down\", \"x\": 1, \"y\": 2}]", "entry 0: \"frame\""},
        {"[{\"frame\": 1, \"type\": \"swipe\", \"x\": 1, \"y\": 2}]", "entry 0: unknown type \"swipe\""},
        {"[{\"frame\": 1, \"type\": \"move\", \"x\": \"1\", \"y\": 2}]", "entry 0: \"x\""},
        {"[{\"frame\": 1, \"type\": \"up\", \"x\": 1}]", "entry 0: \"y\""},
        {"[{\"frame\": 1, \"type\": \"press\"}]", "entry 0: a press needs a \"target\""},
        {"[{\"frame\": 1, \"type\": \"press\", \"target\": \"\"}]", "entry 0: a press needs a \"target\""},
        {"[{\"frame\": 1, \"type\": \"tap\"}]", "entry 0: a tap needs a \"target\""},
        {"[{\"frame\": 1, \"type\": \"down\", \"x\": 1, \"y\": 2, \"wait\": true}]", "entry 0: \"wait\" belongs"},
        {"[{\"frame\": 1, \"type\": \"tap\", \"target\": \"A\", \"wait\": 1}]", "entry 0: \"wait\" must be"},
        {"[{\"frame\": 1, \"type\": \"key\", \"key\": \"tab\"}]", "entry 0: \"key\" must be"},
        {"[{\"frame\": 1, \"type\": \"pause\"}]", "entry 0: a pause event needs \"on\""},
        {"[{\"frame\": 1, \"type\": \"down\", \"x\": 1e300, \"y\": 2}]", "entry 0: \"x\" and \"y\""},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
        std::vector<ScriptEvent> out;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "swipes.json", out, error)) << c.text;
        EXPECT_NE(error.find(c.expectInError), std::string::npos) << c.text << " gave: " << error;
    }
}

// The entries stand at frames 5, 2, 2, 3 and must come out as down (2), move (2), press (3), up
// (5).
TEST(InputScriptFile, ValidScriptIsOrderedByFrameKeepingFileOrderWithinAFrame) {
    std::vector<ScriptEvent> out;
    std::string error;
    ASSERT_TRUE(ParseInputScript(R"([{"frame": 5, "type": "up", "x": 1, "y": 2},
                                     {"frame": 2, "type": "down", "x": 10, "y": 20},
                                     {"frame": 2, "type": "move", "x": 11, "y": 21},
                                     {"frame": 3, "type": "press", "target": "PlayButton"}])",
                                 "s.json", out, error))
        << error;
    // Fatal, because the lines below index up to out[3].
    ASSERT_EQ(out.size(), 4u);
    // Both are at frame 2, so a sort that is not stable could put the move before its down.
    EXPECT_EQ(out[0].type, ScriptEvent::Type::Down);
    EXPECT_EQ(out[1].type, ScriptEvent::Type::Move);
    EXPECT_EQ(out[2].target, "PlayButton");
    EXPECT_EQ(out[3].frame, 5);
    EXPECT_EQ(out[1].position, Vector2(11.f, 21.f));
    // The same error string is reused, but the parse above was given only "s.json", so the full
    // path can only come from this load.
    std::vector<ScriptEvent> missing;
    EXPECT_FALSE(LoadInputScript("/nonexistent/s.json", missing, error));
    EXPECT_NE(error.find("/nonexistent/s.json"), std::string::npos);
}

}  // namespace
}  // namespace pl::app
