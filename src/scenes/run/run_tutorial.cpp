// The tutorial run's guidance: one line of text at a time, each teaching one move and giving way to the next
// once the player has done it, and a button back to the lobby (a tutorial rider cannot die, so no death screen
// ends this run). The guide reads the run's own components and changes nothing in them.
#include <string>

#include "lobby/scene_loader.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "run/tricks_manager.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"

namespace pl::scenes::run {
namespace {

const Color kBack{0.08f, 0.12f, 0.22f, 0.72f};
// The lobby's play orange: white labels on it read at 5:1.
const Color kAccent{0.76f, 0.27f, 0.04f, 1.f};

// The guide's steps, in order; each line stays until its move is done.
enum class Step { Launch, Steer, Slow, Flip, Underslide, Done };

const char* Line(Step step) {
    switch (step) {
        case Step::Launch:
            return "Every swipe down pushes you faster: swipe again and again before the blue bar runs out";
        case Step::Steer:
            return "Hold your finger on the snow and drag it sideways to steer";
        case Step::Slow:
            return "Lift your finger: the game slows down. Touch again to ride on";
        case Step::Flip:
            return "Jump off a ramp, then swipe up or down in the air to flip";
        case Step::Underslide:
            return "Ride under the high bars for an underslide";
        case Step::Done:
            return "That's all! Ride on as long as you like";
    }
    return "";
}

// Runs on the unscaled clock, so that a slowed game still moves its lines on.
class TutorialGuide : public Component {
public:
    Ref<Text> line;
    Ref<StartPowerScript> launch;
    Ref<TricksManager> tricks;
    // Seconds of holding that count as having steered; seconds after which the underslide step gives way.
    float steerSeconds = 2.f;
    float underslideSeconds = 15.f;

    void Start() override { Show(Step::Launch); }
    void Update() override {
        const float dt = Time::unscaledDeltaTime();
        inStep_ += dt;
        switch (step_) {
            case Step::Launch:
                if (!launch) Show(Step::Steer);
                break;
            case Step::Steer:
                if (Pointer::held()) held_ += dt;
                if (held_ >= steerSeconds) Show(Step::Slow);
                break;
            case Step::Slow:
                if (Pointer::up() || !Pointer::held()) released_ = true;
                if (released_ && Pointer::down()) Show(Step::Flip);
                break;
            case Step::Flip:
                if (tricks && tricks->frontTricks + tricks->backTricks > 0) Show(Step::Underslide);
                break;
            case Step::Underslide:
                if ((ScoreManager::i && ScoreManager::i->underslides > 0) || inStep_ >= underslideSeconds)
                    Show(Step::Done);
                break;
            case Step::Done:
                break;
        }
    }
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

private:
    void Show(Step step) {
        step_ = step;
        inStep_ = 0.f;
        if (line) line->text = Line(step);
    }

    Step step_ = Step::Launch;
    float inStep_ = 0.f;
    float held_ = 0.f;
    bool released_ = false;
};

}  // namespace

void BuildTutorialGuide(Scene& s, RunParts& parts) {
    GameObject& canvas = kit::Canvas(s, "TutorialCanvas", 10);
    Image& back = kit::Panel(s, "TutorialGuide", canvas, {0.5f, 1.f}, {900.f, 92.f}, kBack, {0.f, -260.f});
    back.raycastTarget = false;
    Text& text = kit::Label(
        s, "TutorialText", back.gameObject(),
        {.anchor = {0.5f, 0.5f}, .size = {880.f, 88.f}, .text = "", .fontSize = 30.f, .color = Color::white()});
    text.bold = true;
    text.raycastTarget = false;
    TutorialGuide& guide = back.gameObject().AddComponent<TutorialGuide>();
    guide.line = &text;
    guide.launch = parts.launch;
    guide.tricks = parts.tricks;

    SceneLoader& loader = canvas.AddComponent<SceneLoader>();
    loader.index = kLobby;
    Button& leave = kit::TextButton(s, "LeaveTutorialButton", canvas, {0.f, 1.f}, {220.f, 56.f}, "Back to lobby",
                                    kAccent, {130.f, -44.f});
    const Ref<SceneLoader> load(&loader);
    leave.onClick.AddListener([load] {
        if (load) load->StartLoadingScene2(kLobby);
    });
}

}  // namespace pl::scenes::run
