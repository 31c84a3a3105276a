// Links the game hands to the desktop: only well-formed http(s) addresses reach the opener, as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"

namespace pl {
namespace {

// Replaces the static opener with one that records what it receives, then passes each link through
// Application::OpenURL. A refused link must both return false and leave the record empty; an
// accepted one must arrive once and unchanged.
TEST(ApplicationURL, OnlyWellFormedHttpLinksReachTheOpener) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The long link is a 20-character prefix plus kMaxURLLength letters, so only its length is
    // wrong.
    const Case cases[] = {
        {"https://powderline.example/privacy", true},
        {"HTTP://example.org", true},
        {"https://user@example.org/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"https://example.org/\x7F", false},
        {"https://example.org/" + std::string(Application::kMaxURLLength, 'a'), false},
        {"", false},
    };
    std::vector<std::string> opened;
    Application::urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u) << c.url;
            EXPECT_EQ(opened[0], c.url) << "handed over as it stands";
        } else {
            EXPECT_TRUE(opened.empty()) << c.url;
        }
    }
    // The lambda refers to the local list, so the static opener must not keep it after the test.
    Application::urlOpener = nullptr;
}

}  // namespace
}  // namespace pl
