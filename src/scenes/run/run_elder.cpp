// The elder on the track: the spawner (placed in the gap between the two coin rows, just above the slope at
// the elder's z, so that obstacles and coins standing there do not hide the ground from its ray), the elder's
// template, the meeting's two event tabs on the run's manager, and the elder's dialogue.
//  - The manager's first child ("ElderMeeting") fires on every braking frame: the HUD goes, the game runs at
//    full speed again (the hold-to-play rule is switched off with the manager, so a slowed game would stay
//    slowed through the talk), tricks stop and the rider's body is held where it is.
//  - The manager's own tab fires 2 s after the standstill: the dialogue box appears and types its lines.
//  - The dialogue's end shows the results (numbers, level bar, quests), whose Continue banks and leaves.
// The tutorial run has no spawner.
#include <cmath>

#include "lobby/event_tab.h"
#include "lobby/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "progression/dialogue_system.h"
#include "progression/elder_in_game_script.h"
#include "progression/elder_spawner.h"
#include "run/disable_cam.h"
#include "run/game_manager.h"
#include "run/score_manager.h"
#include "run/tricks_manager.h"
#include "scenes/dialogue_box.h"
#include "scenes/dialogue_table.h"
#include "scenes/elder_model.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"

namespace pl::scenes::run {
namespace {

// World z of the elder: 1000 displayed metres.
constexpr float kElderZ = 3000.f;
// Between the coin rows (x -10.5..-2.4 and 4.5..12.6), well within the rider's reach from either side.
constexpr float kElderX = 1.f;
// The spawner's ray starts this high above the slope's surface at kElderZ: below the coins (1 up), the
// underslide triggers (0.8 up) and inside anything that stands on the snow, so only the ground is under it.
constexpr float kRayHeight = 0.1f;

// The track's surface passes through every slot's base: y = -z * tan(pitch).
float SurfaceY(float z) { return -z * std::tan(kSlopePitch * kDeg2Rad); }

EventTab& TabOn(GameObject& go) {
    if (EventTab* tab = go.GetComponent<EventTab>()) return *tab;
    return go.AddComponent<EventTab>();
}

Template ElderTemplate() {
    return Template{"Elder", [](Scene& s) -> GameObject& {
                        GameObject& elder = ElderFigure(s, "Elder", nullptr, false);
                        // A little taller than the rider, so that he is seen from afar.
                        elder.transform().SetLocalScale(Vector3(1.25f));
                        ElderInGameScript& script = elder.AddComponent<ElderInGameScript>();
                        script.minDist = 10.f;
                        return elder;
                    }};
}

}  // namespace

void BuildElder(Scene& s, RunParts& parts) {
    // The tutorial run is practice: the storyline waits for a real run.
    if (!parts.tutorial) {
        GameObject& spawnerObj = s.CreateObject("ElderSpawner");
        spawnerObj.transform().SetPosition({kElderX, SurfaceY(kElderZ) + kRayHeight, 0.f});
        ElderSpawner& spawner = spawnerObj.AddComponent<ElderSpawner>();
        spawner.pos = kElderZ;
        spawner.elder = ElderTemplate();
    }

    if (!parts.game) {
        Log::Error("Run scene: no run manager; the elder's meeting has no event tabs");
        return;
    }

    // The dialogue, hidden until the manager's own tab fires.
    GameObject& canvas = kit::Canvas(s, "ElderDialogueCanvas", 40);
    SceneLoader& loader = canvas.AddComponent<SceneLoader>();
    loader.index = kLobby;
    DialogueSystem& dialogue = BuildDialogueBox(s, canvas, "ElderDialogueBox", DialogueTable::Load().Box("runElder"));
    canvas.SetActive(false);

    GameObject& gmObj = parts.game->gameObject();
    EventTab& afterStop = TabOn(gmObj);
    GameObject* first = gmObj.GetChild(0);
    if (!first) first = &s.CreateObject("ElderMeeting", &gmObj);
    EventTab& braking = TabOn(*first);

    const Ref<GameObject> hud(parts.hud);
    const Ref<Rigidbody> body(parts.body);
    const Ref<TricksManager> tricks(parts.tricks);
    braking.OnInvoke.AddListener([hud] {
        if (hud) hud->SetActive(false);
    });
    braking.OnInvoke.AddListener([] { Time::SetTimeScale(1.f); });
    braking.OnInvoke.AddListener([tricks] {
        if (tricks) tricks->SetEnabled(false);
    });
    braking.OnInvoke.AddListener([body] {
        if (body) body->SetConstraints(RigidbodyConstraints::FreezeAll);
    });

    const Ref<GameObject> canvasRef(&canvas);
    afterStop.OnInvoke.AddListener([canvasRef] {
        if (canvasRef) canvasRef->SetActive(true);
    });

    // The end of the talk closes the run through the results, as a death does: the run's numbers, the level
    // bar and the daily quests, then Continue banks the coins (once per run, whichever closer comes first)
    // and goes back to the lobby. Results that a death put up already stay as they are. The box may be
    // finished again by further presses; only the first end counts.
    const Ref<ScoreManager> score(parts.score);
    const Ref<SceneLoader> load(&loader);
    const Ref<GameObject> box(&dialogue.gameObject());
    const Ref<GameObject> results(parts.resultsPanel);
    const Ref<GameObject> deathScreen(parts.disableCam ? parts.disableCam->revScreen.get() : nullptr);
    dialogue.OnFinish.AddListener([score, load, box, results, deathScreen] {
        if (!box || !box->activeSelf()) return;
        box->SetActive(false);
        if (!results) {
            // No results screen to pass through: bank and leave.
            if (score) score->SaveResults();
            if (load) load->StartLoadingScene();
            return;
        }
        if (results->activeSelf()) return;
        if (deathScreen) deathScreen->SetActive(false);
        if (score) score->LoadResults();
        results->SetActive(true);
    });
}

}  // namespace pl::scenes::run
