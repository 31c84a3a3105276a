#include "app/report.h"

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "daycycle/disable_when_not_visible.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/press/scene_press.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui.h"
#include "app/run_report.h"

namespace pl::app {
namespace {

nlohmann::json SavedValues() {
    nlohmann::json out = nlohmann::json::object();
    SaveStore::Global().ForEach([&](const std::string& key, const SaveStore::Value& v) {
        nlohmann::json e;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>) e = {{"type", "bool"}, {"value", x}};
                else if constexpr (std::is_same_v<T, std::int32_t>) e = {{"type", "int"}, {"value", x}};
                else if constexpr (std::is_same_v<T, float>) e = {{"type", "float"}, {"value", x}};
                else {
                    // Texts may hold any bytes; invalid UTF-8 is replaced for the report only.
                    e = {{"type", "text"}, {"value", x}};
                }
            },
            v);
        out[key] = std::move(e);
    });
    return out;
}

nlohmann::json ObjectsByTag() {
    std::map<std::string, int> counts;
    for (Scene* s : Engine::Get().loadedScenes())
        for (const auto& o : s->objects())
            if (o->activeInHierarchy() && !o->isMarkedForDestroy()) ++counts[o->tag];
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [tag, n] : counts) out[tag] = n;
    return out;
}

} // namespace

RendererCounts CountRenderers() {
    RendererCounts n;
    for (Scene* s : Engine::Get().loadedScenes())
        for (const auto& o : s->objects()) {
            if (!o->activeInHierarchy() || o->isMarkedForDestroy()) continue;
            const MeshRenderer* r = o->GetComponent<MeshRenderer>();
            if (!r || r->isMarkedForDestroy() || !r->mesh()) continue;
            ++n.live;
            if (r->enabled()) ++n.drawn;
            else if (o->GetComponent<DisableWhenNotVisible>()) ++n.culled;
        }
    return n;
}

std::string BuildReportText(const ReportInput& in) {
    nlohmann::json r;
    r["frames"] = in.frames;
    r["scene"] = in.scene;
    r["timeScale"] = Time::timeScale();
    r["saved"] = SavedValues();
    r["log"] = {{"warnings", Log::Warnings()}, {"errors", Log::Errors()}};
    r["objects"] = ObjectsByTag();
    const RendererCounts renderers = CountRenderers();
    r["renderers"] = {{"live", renderers.live}, {"drawn", renderers.drawn}, {"culled", renderers.culled}};
    nlohmann::json pressables = nlohmann::json::array();
    for (const std::string& n : UI::Pressables()) pressables.push_back(n);
    for (const std::string& n : ScenePress::PressableObjects()) pressables.push_back(n);
    r["pressables"] = std::move(pressables);
    if (nlohmann::json run = RunReport(); !run.is_null()) r["run"] = std::move(run);
    return r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteReport(const std::filesystem::path& file, const ReportInput& in) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "cannot write the report to " << file << "\n";
        return false;
    }
    out << BuildReportText(in) << "\n";
    return static_cast<bool>(out);
}

} // namespace pl::app
