// The data tables and the settings files on arbitrary bytes, each reader on the same input: none crashes, and
// a table that is accepted holds rows its consumers can use.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_target.h"
#include "platform/core/log.h"
#include "platform/services/ads_config.h"
#include "platform/services/services_config.h"
#include "scenes/dialogue_table.h"
#include "scenes/economy_tables.h"
#include "scenes/quest_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pl;
    Log::SetConsole(false);
    Log::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto boards = scenes::ParseBoardTable(text, "fuzz"))
        for (const auto& b : *boards)
            if (b.item.name.empty() || !(b.item.maxSpeed > 0.f) || b.item.levelRequired < 1) std::abort();
    if (const auto items = scenes::ParseCabinItemTable(text, "fuzz"))
        if (items->size() < 10) std::abort();
    if (const auto levels = scenes::ParseLevelTable(text, "fuzz"))
        for (const auto& l : *levels)
            if (!(l.distRequired > 0.f) || !std::isfinite(l.distRequired)) std::abort();
    if (const auto quests = scenes::ParseQuestTable(text, "fuzz"))
        if (quests->size() < scenes::kMinQuestRows) std::abort();
    const scenes::DialogueTable dialogue = scenes::DialogueTable::Parse(text, "fuzz");
    for (const char* box : {"runElder", "elderRoom", "questsDrawn", "questClaimed"})
        if (dialogue.Box(box).lines.empty()) std::abort();

    // The settings files are read from disk.
    const std::filesystem::path file = fuzz::ScratchFolder("tables") / "settings.json";
    {
        // A new file each time: rewriting one in place makes the file system flush it.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    (void)ServicesConfig::LoadFile(file);
    (void)AdsConfig::LoadFile(file);
    return 0;
}
