#pragma once
// One row of an online leaderboard, as the leaderboard client delivers it. The service's other fields (the
// entry's date, extra data, the uploader's identifier) are not kept.
#include <string>

namespace pl {

struct LeaderboardEntry {
    int rank = 0;      // place on the board, as the service numbers it
    std::string name;  // the name uploaded with the entry (UTF-8)
    int score = 0;     // the uploaded score

    bool operator==(const LeaderboardEntry&) const = default;
};

}  // namespace pl
