#pragma once
// LeaderboardManager: shows the best-distance board's top entries in a column of text rows, and uploads the
// distance of every death with the player's name. The list is loaded when the scene starts and again after
// every successful upload; answers arrive later, on the main thread.
#include <string>
#include <vector>

#include "platform/services/leaderboard_entry.h"
#include "platform/ui/text.h"

namespace pl {

class LeaderboardManager : public Component {
public:
    // The list rows, top to bottom.
    std::vector<Ref<Text>> _entryTextObjects;

    struct Upload {
        std::string name;
        int score;
    };
    // Every UploadEntry call of the process, whether or not a service took it (for reports and tests).
    [[nodiscard]] static std::vector<Upload>& UploadLog();

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    void UploadEntry(int score, const std::string& name);
    // Fills the rows from a list answer: "{0}. {1} - {2}" (rank, name, score); other rows become empty. Names show
    // literally (markup drawn as text), without control or bidirectional characters, cut at 127 characters, and
    // a row wider than its rect shortens the name with "…" so that rank and score show in full.
    void ShowEntries(const std::vector<LeaderboardEntry>& entries);

private:
    void LoadEntries();
};

}  // namespace pl
