/*
 * Builds the JSON by searching the live scene. The Movement component decides whether there is a
 * run to describe, its object supplies the rider's other components, and the score comes through
 * ScoreManager's static handle. Each lookup is tested before use, so a missing component drops its
 * keys and not the whole report.
 */
#include "app/run_report.h"

#include "online/leaderboard_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "run/defeat_manager.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "run/tags.h"
#include "run/tricks_manager.h"

namespace pl::app {
namespace {
nlohmann::json Vec(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

nlohmann::json RunReport() {
    Movement* mov = FindObjectOfType<Movement>(true);
    if (!mov) return nullptr;
    nlohmann::json run;
    GameObject& rider = mov->gameObject();
    nlohmann::json r;
    r["position"] = Vec(rider.transform().position());
    // A rider without a rigidbody reports [0, 0, 0], so the key is present whenever the rider is.
    r["velocity"] = Vec(mov->rb ? mov->rb->velocity() : Vector3(0.f));
    r["playerSpeed"] = mov->playerSpeed;
    r["grounded"] = mov->grounded;
    if (DefeatManager* def = rider.GetComponent<DefeatManager>()) r["isDead"] = def->isDead;
    if (DefeatManager* def = rider.GetComponent<DefeatManager>()) run["revives"] = def->revives;
    if (TricksManager* tricks = rider.GetComponent<TricksManager>()) {
        run["frontTricks"] = tricks->frontTricks;
        run["backTricks"] = tricks->backTricks;
    }
    // `r` is moved from here, so rider fields have to be added above this line.
    run["rider"] = std::move(r);
    run["launchPhase"] = FindObjectOfType<StartPowerScript>(true) != nullptr;
    if (ScoreManager* sm = ScoreManager::i.get()) {
        run["score"] = sm->score;
        run["coins"] = sm->coins;
        run["dist"] = sm->dist;
        run["underslides"] = sm->underslides;
        run["birdsCatched"] = sm->birdsCatched;
    }
    // Made an array explicitly: a default JSON value is null, and a run without uploads should
    // read as [].
    nlohmann::json uploads = nlohmann::json::array();
    for (const auto& u : LeaderboardManager::UploadLog()) uploads.push_back({{"name", u.name}, {"score", u.score}});
    run["uploads"] = std::move(uploads);
    return run;
}

}  // namespace pl::app
