#pragma once
// A headless engine with one scene ("A", index 0) and an empty second one ("B", index 1), run at 120 frames
// per second of real time.
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl::test {

struct AnimScene {
    static constexpr float kFrame = 1.f / 120.f;

    Engine engine;
    GameObject* root = nullptr;

    explicit AnimScene(std::function<void(Scene&, GameObject&)> build = nullptr) {
        Log::Clear();
        engine.RegisterScene(0, "A", [this, build](Scene& s) {
            root = &s.CreateObject("Root");
            if (build) build(s, *root);
        });
        engine.RegisterScene(1, "B", [](Scene& s) { s.CreateObject("Other"); });
        engine.LoadSceneNow(0);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 120.f + 0.5f)); }
};

[[nodiscard]] inline bool Warned(const std::string& part) {
    for (const std::string& w : Log::Warnings())
        if (w.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace pl::test
