// The elder's room of the cabin, under the given parent (local units, the floor's centre at the parent's
// origin, the room 10 wide (x) and 8 deep (z), the camera at -z looking in):
//  - "ElderRoomSet": log walls, plank floor, a rug, a window, a fireplace with its glow and embers, a wall board,
//    and the armchair by the fire. An EnableQuestCheck on the set shows the seated elder ("ElderSeated") once
//    he has been met on the track, and a note on the empty chair ("ElderAwayNote") before.
//  - "ElderRoomCamera": the room's camera, built inactive (the cabin switches the rooms' cameras).
//  - "ElderRoomUI": the room's screen interface, built inactive (the cabin switches the rooms' interfaces). It
//    carries the EnableQuestCheck that shows "ElderRoomInfo" before the meeting and "ElderRoomQuests" after it;
//    "ElderRoomQuests" holds "QuestBoardSpot" (where the quest board is built) and the elder's greeting
//    ("ElderRoomDialogue"). Also "ElderRoomCoinsText" (the balance) and "ElderRoomBackButton".
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "progression/dialogue_system.h"
#include "progression/enable_quest_check.h"
#include "scenes/dialogue_box.h"
#include "scenes/dialogue_table.h"
#include "scenes/elder_model.h"
#include "scenes/kit.h"
#include "scenes/rooms.h"

namespace pl::scenes {
namespace {

const Color kLog{0.56f, 0.36f, 0.21f, 1.f};
const Color kLogDark{0.46f, 0.29f, 0.17f, 1.f};
const Color kPlank{0.47f, 0.31f, 0.19f, 1.f};
const Color kPlankDark{0.40f, 0.26f, 0.16f, 1.f};
const Color kRug{0.62f, 0.19f, 0.16f, 1.f};
const Color kRugBorder{0.86f, 0.66f, 0.30f, 1.f};
const Color kStone{0.52f, 0.50f, 0.50f, 1.f};
const Color kStoneDark{0.38f, 0.37f, 0.38f, 1.f};
const Color kSoot{0.08f, 0.06f, 0.05f, 1.f};
const Color kFlame{1.f, 0.55f, 0.14f, 1.f};
const Color kFlameCore{1.f, 0.86f, 0.36f, 1.f};
const Color kWindow{0.74f, 0.86f, 0.98f, 1.f};
const Color kFrame{0.36f, 0.23f, 0.14f, 1.f};
const Color kCork{0.72f, 0.55f, 0.34f, 1.f};
const Color kPaper{0.96f, 0.94f, 0.88f, 1.f};
const Color kChair{0.36f, 0.21f, 0.13f, 1.f};
const Color kCushion{0.55f, 0.17f, 0.16f, 1.f};

const Color kUiPanel{0.12f, 0.09f, 0.08f, 0.94f};
const Color kUiTitle{1.f, 0.90f, 0.72f, 1.f};
const Color kUiGold{1.f, 0.80f, 0.18f, 1.f};
const Color kUiButton{0.76f, 0.27f, 0.04f, 1.f};

constexpr float kWidth = 10.f;
constexpr float kDepth = 8.f;
constexpr float kHeight = 4.6f;

Matrix4 At(const Vector3& pos, const Vector3& eulerDegrees = Vector3(0.f), const Vector3& scale = Vector3(1.f)) {
    return glm::translate(Matrix4(1.f), pos) * glm::mat4_cast(Euler(eulerDegrees)) * glm::scale(Matrix4(1.f), scale);
}

MeshPtr Merge(const char* name, const std::vector<std::pair<MeshPtr, Matrix4>>& parts) {
    auto mesh = std::make_shared<Mesh>(name);
    for (const auto& [part, at] : parts) MeshBuilder::Append(*mesh, *part, at);
    return mesh;
}

// Walls of stacked logs (back wall along x at +z, side walls along z), and the plank floor.
MeshPtr Shell() {
    std::vector<std::pair<MeshPtr, Matrix4>> p;
    constexpr float r = 0.21f;
    const MeshPtr backLog = MeshBuilder::Cylinder(r, kWidth + 0.6f, 8, kLog);
    const MeshPtr backLogDark = MeshBuilder::Cylinder(r, kWidth + 0.6f, 8, kLogDark);
    const MeshPtr sideLog = MeshBuilder::Cylinder(r, kDepth + 0.6f, 8, kLog);
    const MeshPtr sideLogDark = MeshBuilder::Cylinder(r, kDepth + 0.6f, 8, kLogDark);
    int row = 0;
    for (float y = r; y < kHeight; y += 2.f * r - 0.02f, ++row) {
        const bool dark = row % 2 != 0;
        p.push_back({dark ? backLogDark : backLog, At({0.f, y, kDepth * 0.5f}, {0.f, 0.f, 90.f})});
        for (const float x : {-kWidth * 0.5f, kWidth * 0.5f})
            p.push_back({dark ? sideLog : sideLogDark, At({x, y, 0.f}, {90.f, 0.f, 0.f})});
    }
    const float plank = 0.5f;
    for (int i = 0; i < static_cast<int>(kDepth / plank); ++i)
        p.push_back({MeshBuilder::Box({kWidth, 0.12f, plank - 0.03f}, i % 2 ? kPlank : kPlankDark),
                     At({0.f, -0.06f, -kDepth * 0.5f + plank * (static_cast<float>(i) + 0.5f)})});
    p.push_back({MeshBuilder::Box({kWidth + 0.6f, 0.3f, kDepth + 0.6f}, kLogDark), At({0.f, kHeight + 0.1f, 0.f})});
    return Merge("ElderRoomShell", p);
}

MeshPtr Furnishings() {
    std::vector<std::pair<MeshPtr, Matrix4>> p;
    // The rug in front of the fire.
    p.push_back({MeshBuilder::Box({3.4f, 0.02f, 2.4f}, kRugBorder), At({-0.6f, 0.01f, 1.0f})});
    p.push_back({MeshBuilder::Box({3.0f, 0.03f, 2.0f}, kRug), At({-0.6f, 0.02f, 1.0f})});
    // A window on the back wall with its cross and sill.
    p.push_back({MeshBuilder::Box({1.9f, 1.5f, 0.06f}, kWindow), At({0.9f, 2.4f, kDepth * 0.5f - 0.2f})});
    p.push_back({MeshBuilder::Box({2.1f, 0.12f, 0.14f}, kFrame), At({0.9f, 3.2f, kDepth * 0.5f - 0.24f})});
    p.push_back({MeshBuilder::Box({2.2f, 0.14f, 0.3f}, kFrame), At({0.9f, 1.6f, kDepth * 0.5f - 0.3f})});
    p.push_back({MeshBuilder::Box({0.1f, 1.5f, 0.12f}, kFrame), At({0.9f, 2.4f, kDepth * 0.5f - 0.24f})});
    p.push_back({MeshBuilder::Box({1.9f, 0.1f, 0.12f}, kFrame), At({0.9f, 2.4f, kDepth * 0.5f - 0.24f})});
    // The wall board on the right wall, with pinned notes.
    const float wallX = kWidth * 0.5f - 0.25f;
    p.push_back({MeshBuilder::Box({0.08f, 1.5f, 2.2f}, kFrame), At({wallX, 2.1f, 1.2f})});
    p.push_back({MeshBuilder::Box({0.1f, 1.3f, 2.0f}, kCork), At({wallX - 0.02f, 2.1f, 1.2f})});
    for (int i = 0; i < 3; ++i)
        p.push_back({MeshBuilder::Box({0.12f, 0.45f, 0.4f}, kPaper),
                     At({wallX - 0.05f, 2.2f + (i == 1 ? -0.2f : 0.1f), 0.55f + 0.65f * static_cast<float>(i)},
                        {static_cast<float>(i * 7 - 7), 0.f, 0.f})});
    return Merge("ElderRoomFurnishings", p);
}

// The stone fireplace against the back wall, its mouth facing -z, with a chimney to the roof.
MeshPtr Fireplace() {
    std::vector<std::pair<MeshPtr, Matrix4>> p;
    p.push_back({MeshBuilder::Box({2.4f, 1.9f, 0.9f}, kStone), At({0.f, 0.95f, 0.f})});
    p.push_back({MeshBuilder::Box({1.3f, 1.0f, 0.1f}, kSoot), At({0.f, 0.6f, -0.42f})});
    p.push_back({MeshBuilder::Box({2.7f, 0.18f, 1.1f}, kStoneDark), At({0.f, 1.95f, -0.05f})});
    p.push_back(
        {MeshBuilder::Box({1.2f, kHeight - 2.0f, 0.7f}, kStone), At({0.f, 2.0f + (kHeight - 2.0f) * 0.5f, 0.1f})});
    p.push_back({MeshBuilder::Box({2.8f, 0.12f, 1.4f}, kStoneDark), At({0.f, 0.06f, -0.2f})});
    return Merge("ElderRoomFireplace", p);
}

MeshPtr Flames() {
    return Merge("ElderRoomFlames",
                 {
                     {MeshBuilder::Box({0.9f, 0.12f, 0.2f}, kLogDark), At({0.f, 0.2f, 0.f}, {0.f, 15.f, 0.f})},
                     {MeshBuilder::Cone(0.28f, 0.6f, 6, kFlame), At({-0.15f, 0.5f, 0.f})},
                     {MeshBuilder::Cone(0.22f, 0.48f, 6, kFlame), At({0.2f, 0.45f, 0.02f})},
                     {MeshBuilder::Cone(0.14f, 0.4f, 5, kFlameCore), At({0.02f, 0.42f, -0.05f})},
                 });
}

// The armchair, facing its local +x (as the seated figure does), its seat 0.5 high.
MeshPtr Armchair() {
    return Merge("ElderRoomArmchair",
                 {
                     {MeshBuilder::Box({0.95f, 0.4f, 0.95f}, kChair), At({-0.05f, 0.2f, 0.f})},
                     {MeshBuilder::Box({0.9f, 0.1f, 0.88f}, kCushion), At({-0.05f, 0.45f, 0.f})},
                     {MeshBuilder::Box({0.2f, 1.5f, 0.95f}, kChair), At({-0.55f, 0.75f, 0.f}, {0.f, 0.f, 8.f})},
                     {MeshBuilder::Box({0.16f, 1.2f, 0.8f}, kCushion), At({-0.44f, 0.95f, 0.f}, {0.f, 0.f, 8.f})},
                     {MeshBuilder::Box({0.9f, 0.18f, 0.16f}, kChair), At({-0.05f, 0.75f, -0.52f})},
                     {MeshBuilder::Box({0.9f, 0.18f, 0.16f}, kChair), At({-0.05f, 0.75f, 0.52f})},
                 });
}

void BuildSet(Scene& s, GameObject& parent) {
    GameObject& set = s.CreateObject("ElderRoomSet", &parent);
    kit::MeshObject(s, "ElderRoomShell", Shell(), Vector3(0.f), &set);
    kit::MeshObject(s, "ElderRoomFurnishings", Furnishings(), Vector3(0.f), &set);

    GameObject& fireplace =
        kit::MeshObject(s, "ElderRoomFireplace", Fireplace(), {-2.6f, 0.f, kDepth * 0.5f - 0.55f}, &set);
    GameObject& flames = kit::MeshObject(s, "ElderRoomFlames", Flames(), {0.f, 0.05f, -0.62f}, &fireplace);
    GameObject& glow = s.CreateObject("ElderRoomFireLight", &flames);
    glow.transform().SetLocalPosition({0.f, 0.7f, -0.8f});
    Light& light = glow.AddComponent<Light>();
    light.type = Light::Type::Point;
    light.color = Color{1.f, 0.62f, 0.30f, 1.f};
    light.intensity = 2.2f;
    light.range = 9.f;
    light.shadows = false;
    ParticleEffect& embers = flames.AddComponent<ParticleEffect>();
    embers.looping = true;
    embers.playOnAwake = true;
    embers.emissionRate = 14.f;
    embers.startLifetime = 1.1f;
    embers.startSpeed = 0.9f;
    embers.startSize = 0.06f;
    embers.startColor = Color{1.f, 0.7f, 0.3f, 1.f};
    embers.spreadAngle = 25.f;
    embers.gravity = {0.f, 0.4f, 0.f};

    // The chair by the fire, turned towards the camera and a little towards the hearth.
    GameObject& chair = kit::MeshObject(s, "ElderRoomArmchair", Armchair(), {0.3f, 0.f, 1.5f}, &set);
    chair.transform().SetLocalRotation(Euler(0.f, 70.f, 0.f));
    GameObject& elder = ElderFigure(s, "ElderSeated", &chair, true);
    GameObject& note = kit::MeshObject(s, "ElderAwayNote", MeshBuilder::Box({0.3f, 0.02f, 0.22f}, kPaper),
                                       {0.05f, 0.51f, 0.05f}, &chair);
    note.transform().SetLocalRotation(Euler(0.f, 20.f, 0.f));

    EnableQuestCheck& presence = set.AddComponent<EnableQuestCheck>();
    presence.infoText = &note;
    presence.quests = &elder;
}

void BuildCamera(Scene& s, GameObject& parent) {
    GameObject& cam = s.CreateObject("ElderRoomCamera", &parent);
    const Vector3 eye{-0.9f, 1.9f, -2.3f};
    // Aimed right of the chair, so that the elder sits left of the screen's centre and the board has the right.
    const Vector3 look{1.3f, 1.05f, 1.6f};
    cam.transform().SetLocalPosition(eye);
    cam.transform().SetLocalRotation(LookRotation(look - eye));
    Camera& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 62.f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 60.f;
    camera.clearColor = Color{0.10f, 0.07f, 0.05f, 1.f};
    cam.SetActive(false);
}

void BuildUi(Scene& s, GameObject& parent) {
    GameObject& ui = s.CreateObject("ElderRoomUI", &parent);
    ui.AddComponent<Canvas>().sortingOrder = 10;

    // The title and the balance stand on panels, so that they read over the log walls.
    Image& titleBack = kit::Panel(s, "ElderRoomTitleBanner", ui, {0.5f, 1.f}, {480.f, 64.f}, kUiPanel, {0.f, -18.f});
    titleBack.sprite = "panel";
    titleBack.raycastTarget = false;
    Image& coinsBack = kit::Panel(s, "ElderRoomBalance", ui, {1.f, 1.f}, {200.f, 96.f}, kUiPanel, {-24.f, -16.f});
    coinsBack.sprite = "panel";
    coinsBack.raycastTarget = false;
    Text& title = kit::Label(s, "ElderRoomTitle", titleBack.gameObject(),
                             {.anchor = {0.5f, 0.5f},
                              .size = {460.f, 60.f},
                              .text = "THE ELDER'S ROOM",
                              .fontSize = 40.f,
                              .color = kUiTitle});
    title.bold = true;
    title.raycastTarget = false;
    Text& coinsCaption = kit::Label(s, "ElderRoomCoinsLabel", ui,
                                    {.anchor = {1.f, 1.f},
                                     .size = {200.f, 40.f},
                                     .text = "Coins",
                                     .fontSize = 26.f,
                                     .color = kUiGold,
                                     .offset = {-24.f, -20.f}});
    coinsCaption.raycastTarget = false;
    Text& coins = kit::Label(s, "ElderRoomCoinsText", ui,
                             {.anchor = {1.f, 1.f},
                              .size = {200.f, 50.f},
                              .text = "0",
                              .fontSize = 36.f,
                              .color = Color::white(),
                              .offset = {-24.f, -58.f}});
    coins.raycastTarget = false;
    kit::TextButton(s, "ElderRoomBackButton", ui, {0.f, 1.f}, {220.f, 60.f}, "Your room", kUiButton, {24.f, -20.f});

    Image& info = kit::Panel(s, "ElderRoomInfo", ui, {0.5f, 1.f}, {760.f, 170.f}, kUiPanel, {0.f, -100.f});
    info.sprite = "panel";
    Text& infoText =
        kit::Label(s, "ElderRoomInfoText", info.gameObject(),
                   {.anchor = {0.5f, 0.5f},
                    .size = {700.f, 150.f},
                    .text = "The armchair by the fire is empty.\nThey say an old man waits far down the "
                            "mountain, past 1000 m. Once your cabin is complete, ride out and find him: he "
                            "keeps the quest board.",
                    .fontSize = 26.f,
                    .color = Color::white()});
    infoText.raycastTarget = false;

    GameObject& quests = s.CreateObject("ElderRoomQuests", &ui);
    quests.AddComponent<RectTransform>().Stretch();
    // On the right, clear of the elder in his chair and of the greeting below.
    kit::UiObject(s, "QuestBoardSpot", quests, {1.f, 0.6f}, {480.f, 380.f}, {-24.f, 0.f});
    DialogueSystem& greeting = BuildDialogueBox(s, quests, "ElderRoomDialogue", DialogueTable::Load().Box("elderRoom"));
    const Ref<GameObject> box(&greeting.gameObject());
    greeting.OnFinish.AddListener([box] {
        if (box) box->SetActive(false);
    });
    quests.SetActive(false);

    EnableQuestCheck& check = ui.AddComponent<EnableQuestCheck>();
    check.infoText = &info.gameObject();
    check.quests = &quests;
    ui.SetActive(false);
}

}  // namespace

void BuildElderRoom(Scene& s, GameObject& parent) {
    BuildSet(s, parent);
    BuildCamera(s, parent);
    BuildUi(s, parent);
}

}  // namespace pl::scenes
