/*
 * Takes a snapshot of the running engine as JSON and writes it to a file. Small helpers read one
 * area apiece (saved values, scene objects, interface, events, counters) straight from the
 * engine's global state, so the scenes to be described must still be loaded when they run.
 * BuildReportText joins their results with the figures the caller passes in ReportInput, and
 * WriteReport stores the text and reports a failed write. TraceEntry is the smaller counterpart
 * for a single frame.
 */
#include "app/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/run_report.h"
#include "daycycle/disable_when_not_visible.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/press/scene_press.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_pipeline.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_system.h"

#ifndef POWDERLINE_COMMIT
// Fallback for builds that do not define the macro; the text ends up in the report under "build".
#define POWDERLINE_COMMIT "unknown"
#endif

namespace pl::app {
namespace {

nlohmann::json SavedValues() {
    nlohmann::json out = nlohmann::json::object();
    // The type is written beside the value because JSON has one number kind for int and float. The
    // type names are the ones --save accepts.
    SaveStore::Global().ForEach([&](const std::string& key, const SaveStore::Value& v) {
        nlohmann::json e;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // The branch is picked at compile time for each alternative of the variant. The
                // last one takes whatever is not a bool, int32 or float, so a newly added
                // alternative would be labelled text.
                if constexpr (std::is_same_v<T, bool>)
                    e = {{"type", "bool"}, {"value", x}};
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    e = {{"type", "int"}, {"value", x}};
                else if constexpr (std::is_same_v<T, float>)
                    e = {{"type", "float"}, {"value", x}};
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
    // Inactive objects and those marked for destruction are passed over, so the sum of these
    // counts can be lower than the "objects" figure of Counters, which includes inactive ones. A
    // tag without a counted object gets no key.
    for (Scene* s : Engine::Get().loadedScenes())
        for (const auto& o : s->objects())
            if (o->activeInHierarchy() && !o->isMarkedForDestroy()) ++counts[o->tag];
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [tag, n] : counts) out[tag] = n;
    return out;
}

std::string PathOf(const GameObject& go) {
    // Grows from the object towards the root: "Button", then "Panel/Button", then
    // "Menu/Panel/Button". A '/' inside a name is not escaped.
    std::string path = go.name;
    for (const GameObject* g = go.parent(); g; g = g->parent()) path = g->name + "/" + path;
    return path;
}

const Camera* DrawingCamera() {
    // The last camera in the list is taken, and Camera::main() only when the list is empty. The
    // result can still be null, which both callers turn into a JSON null.
    const std::vector<Camera*> cameras = Camera::allCameras();
    return cameras.empty() ? Camera::main() : cameras.back();
}

// A world canvas's rect (canvas units, laid in the canvas object's x-y plane) on the screen through the camera
// that draws the frame: the box around its four corners; null when a corner lies behind the camera.
nlohmann::json WorldRect(const Canvas& root, const Rect& r) {
    const Camera* cam = DrawingCamera();
    if (!cam) return nullptr;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    // Bit 0 of i picks the right side and bit 1 the top: for a rect at (10, 20) of size 100 by 50,
    // i = 0 gives (10, 20) and i = 3 gives (110, 70). All four are needed because a turned canvas
    // can have any of them outermost.
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner{r.x + (i & 1 ? r.width : 0.f), r.y + (i & 2 ? r.height : 0.f), 0.f};
        const Vector3 p = cam->WorldToScreenPoint(root.transform().TransformPoint(corner));
        // One corner that is not in front of the camera voids the whole rect, since its projected
        // position would not bound the visible shape.
        if (!(p.z > 0.f)) return nullptr;
        // The first corner sets the box and the others widen it; starting from the zeros above
        // would wrongly pull the screen origin into it.
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

nlohmann::json UiTree() {
    nlohmann::json out = nlohmann::json::array();
    const UISystem* ui = UISystem::Find();
    if (!ui) return out;
    // An object can carry several UI elements and so turn up repeatedly in the draw order. It gets
    // one entry, at the place of its first element, which covers all its components.
    std::vector<const GameObject*> seen;
    for (const UIElement* e : ui->DrawOrder()) {
        const GameObject& go = e->gameObject();
        if (std::find(seen.begin(), seen.end(), &go) != seen.end()) continue;
        const Canvas* root = RectTransform::RootCanvasOf(go);
        if (!root) continue;
        seen.push_back(&go);
        nlohmann::json entry;
        entry["path"] = PathOf(go);
        entry["name"] = go.name;
        const Rect r = RectTransform::RectOf(go);
        if (root->renderMode == Canvas::RenderMode::ScreenSpace) {
            entry["rect"] = {r.x, r.y, r.width, r.height};
        } else {
            // The rect of a world canvas is projected to the screen and may be null, so "world"
            // tells readers which kind they have.
            entry["world"] = true;
            entry["rect"] = WorldRect(*root, r);
        }
        // One active press handler makes the object a handler, and one interactable handler among
        // them is enough to make it interactable.
        bool handler = false, interactable = false;
        for (const UIElement* c : go.GetComponents<UIElement>()) {
            if (!c->isActiveAndEnabled()) continue;
            if (c->IsPressHandler()) {
                handler = true;
                interactable = interactable || c->IsInteractable();
            }
            if (const auto* t = dynamic_cast<const Text*>(c)) {
                entry["text"] = t->text;
                // The shown text is worked out for the rect's own width; a world canvas has no
                // screen scale to apply, so it uses 1.
                const float scale = root->renderMode == Canvas::RenderMode::ScreenSpace ? root->scaleFactor() : 1.f;
                entry["shown"] = t->shownText(r.width, scale);
            }
            if (const auto* sl = dynamic_cast<const Slider*>(c)) {
                entry["value"] = sl->value();
                entry["min"] = sl->minValue();
                entry["max"] = sl->maxValue();
            }
            if (const auto* tg = dynamic_cast<const Toggle*>(c)) entry["isOn"] = tg->isOn();
        }
        // Objects without a press handler lack both keys. On a world canvas "reachable" is false
        // without asking the UI system.
        if (handler) {
            entry["interactable"] = interactable;
            entry["reachable"] = root->renderMode == Canvas::RenderMode::ScreenSpace && ui->Reachable(go);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

nlohmann::json EventValueJson(const EventValue& v) {
    // The explicit return type is needed because std::visit wants the same result type for each
    // alternative, while the branches return different ones.
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return nullptr;
            else
                return x;
        },
        v.value());
}

nlohmann::json Events() {
    nlohmann::json out = nlohmann::json::array();
    for (const LoggedEvent& e : EventLog::Events()) {
        nlohmann::json j;
        j["frame"] = e.frame;
        j["type"] = e.type;
        // Fields land on the same level as "frame" and "type", so a field with one of those names
        // would replace it.
        for (const auto& [k, v] : e.fields) j[k] = EventValueJson(v);
        out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json Counters() {
    // Inactive objects and their components count here; only those marked for destruction are left
    // out. A collider is counted both as a component and as a collider.
    std::size_t objects = 0, colliders = 0, components = 0;
    for (Scene* s : Engine::Get().loadedScenes()) {
        for (const auto& o : s->objects()) {
            if (o->isMarkedForDestroy()) continue;
            ++objects;
            for (const auto& c : o->components()) {
                if (c->isMarkedForDestroy()) continue;
                ++components;
                if (dynamic_cast<const Collider*>(c.get())) ++colliders;
            }
        }
    }
    return {{"objects", objects},
            {"components", components},
            {"routines", Engine::Get().routineCount()},
            {"colliders", colliders},
            {"subscriptions", Subscription::LiveCount()}};
}

nlohmann::json CameraName() {
    const Camera* top = DrawingCamera();
    if (!top) return nullptr;
    return top->gameObject().name;
}

}  // namespace

// Counts at most one renderer per active object, and only if it has a mesh. "Drawn" means enabled,
// not seen on screen. A disabled renderer is culled only when its object has
// DisableWhenNotVisible; otherwise it adds to live alone, so 10 live, 6 drawn and 3 culled leave 1
// disabled for another reason.
RendererCounts CountRenderers() {
    RendererCounts n;
    for (Scene* s : Engine::Get().loadedScenes())
        for (const auto& o : s->objects()) {
            if (!o->activeInHierarchy() || o->isMarkedForDestroy()) continue;
            const MeshRenderer* r = o->GetComponent<MeshRenderer>();
            if (!r || r->isMarkedForDestroy() || !r->mesh()) continue;
            ++n.live;
            if (r->enabled())
                ++n.drawn;
            else if (o->GetComponent<DisableWhenNotVisible>())
                ++n.culled;
        }
    return n;
}

nlohmann::json TraceEntry(int frame) {
    nlohmann::json t;
    t["frame"] = frame;
    t["timeScale"] = Time::timeScale();
    t["scene"] = Engine::Get().activeScene().buildIndex();
    // RunReport gives null when it has nothing to tell; the key is then absent rather than null.
    if (nlohmann::json run = RunReport(); !run.is_null()) t["run"] = std::move(run);
    return t;
}

std::string BuildReportText(const ReportInput& in) {
    // nlohmann::json sorts object keys by name, so the order of these assignments does not show in
    // the output.
    nlohmann::json r;
    r["frames"] = in.frames;
    r["scene"] = in.scene;
    r["timeScale"] = Time::timeScale();
    r["saved"] = SavedValues();
    r["log"] = {{"warnings", Log::Warnings()}, {"errors", Log::Errors()}};
    r["objects"] = ObjectsByTag();
    const RendererCounts renderers = CountRenderers();
    r["renderers"] = {{"live", renderers.live}, {"drawn", renderers.drawn}, {"culled", renderers.culled}};
    // Interface names come first, then scene objects, in one flat list; a name present in both
    // appears twice.
    nlohmann::json pressables = nlohmann::json::array();
    for (const std::string& n : UI::Pressables()) pressables.push_back(n);
    for (const std::string& n : ScenePress::PressableObjects()) pressables.push_back(n);
    r["pressables"] = std::move(pressables);
    if (nlohmann::json run = RunReport(); !run.is_null()) r["run"] = std::move(run);
    r["ui"] = UiTree();
    r["camera"] = CameraName();
    r["render"] = {{"renderScale", RenderPipeline::renderScale()},
                   {"shadowDistance", RenderPipeline::shadowDistance()},
                   {"shadowResolution", RenderPipeline::mainLightShadowmapResolution()},
                   {"shadows", RenderPipeline::shadowsActive()}};
    r["events"] = Events();
    if (EventLog::dropped() > 0) r["eventsDropped"] = EventLog::dropped();
    r["counters"] = Counters();
    r["build"] = {{"version", Application::version()}, {"commit", POWDERLINE_COMMIT}};
    // The trace is copied only if it is an array, even an empty one. Like the two flags below, it
    // is otherwise absent, so readers must take a missing flag as false.
    if (in.trace.is_array()) r["trace"] = in.trace;
    if (in.crashed) r["crashed"] = true;
    if (in.interrupted) r["interrupted"] = true;
    // With the default handler, dump throws on invalid UTF-8, and a single odd saved text would
    // cost the whole report; replace writes the substitute character instead.
    return r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteReport(const std::filesystem::path& file, const ReportInput& in) {
    const std::string text = BuildReportText(in) + "\n";
    // stdio, so that every failure (open, write, the final flush on a full disk) has its errno.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        std::cerr << "cannot write the report to " << file << ": " << std::strerror(errno) << "\n";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = written ? 0 : errno;
    // Buffered data may reach the disk only at the flush, so a full disk can show up here after a
    // complete fwrite. The first error is kept, and EIO stands in when errno gives none.
    if (std::fflush(f) != 0 && err == 0) err = errno ? errno : EIO;
    // fclose is the left operand, so the file is closed even after an earlier failure.
    if (std::fclose(f) != 0 && err == 0) err = errno ? errno : EIO;
    // Both tests are needed: a short write may leave errno at 0, which would make err look like
    // success.
    if (!written || err != 0) {
        std::cerr << "cannot write the report to " << file << ": " << std::strerror(err ? err : EIO) << "\n";
        return false;
    }
    return true;
}

}  // namespace pl::app
