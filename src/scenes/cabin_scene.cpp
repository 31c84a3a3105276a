// The cabin (build index 3): the player's warm log room, seen through its open front, and the elder's room
// (built by BuildElderRoom, with its own camera and interface). The player's room holds the ten furnishings of
// the cabin table (each shown once bought), the buy panel with the next furnishing's name and price, the score
// multiplier, the balance, the way to the elder's room (with a quest board badge once the elder has been met)
// and the way back to the lobby; the quest board hangs in the elder's room.
//
// Layout (world units): the player's room's floor top is y = 0, its inside spans x -6..6 and z 0..10, the back
// wall stands at z = 10, the front (z = 0) is open towards the camera. The elder's room is laid out around
// kElderRoomAt, far enough aside that neither camera sees the other room.
#include <algorithm>
#include <string>

#include "lobby/scene_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "progression/cabin_manager.h"
#include "progression/dialogue_system.h"
#include "scenes/common.h"
#include "scenes/economy_models.h"
#include "scenes/economy_tables.h"
#include "scenes/kit.h"
#include "scenes/rooms.h"
#include "scenes/scene_index.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {
namespace {

// Raises another dialogue box by this box's height (`referencePixels` of the canvas) while this box's object
// is active, if the other one shows when it opens; lowers it back when this one closes.
class RaiseWhileShown : public Component {
public:
    Ref<DialogueSystem> other;
    float referencePixels = 0.f;

    void OnEnable() override {
        if (!other || !other->gameObject().activeInHierarchy()) return;
        const Canvas* canvas = RectTransform::CanvasOf(gameObject());
        raised_ = referencePixels * (canvas ? canvas->scaleFactor() : 1.f);
        other->ChangeBoxPosY(raised_);
    }
    void OnDisable() override {
        if (raised_ != 0.f && other) other->ChangeBoxPosY(-raised_);
        raised_ = 0.f;
    }
    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    float raised_ = 0.f;
};

using Parts = std::vector<std::pair<MeshPtr, Matrix4>>;

// --- colours -------------------------------------------------------------------------------------------------
const Color kLogA{0.55f, 0.33f, 0.17f, 1.f};
const Color kLogB{0.49f, 0.29f, 0.15f, 1.f};
const Color kPlankA{0.64f, 0.43f, 0.24f, 1.f};
const Color kPlankB{0.57f, 0.38f, 0.21f, 1.f};
const Color kBeam{0.33f, 0.20f, 0.11f, 1.f};
const Color kCeiling{0.42f, 0.27f, 0.15f, 1.f};
const Color kGlass{0.72f, 0.86f, 1.f, 1.f};
const Color kSnow{0.96f, 0.97f, 1.f, 1.f};
const Color kOak{0.68f, 0.47f, 0.26f, 1.f};
const Color kDarkWood{0.36f, 0.22f, 0.12f, 1.f};
const Color kIron{0.17f, 0.16f, 0.16f, 1.f};
const Color kFire{1.f, 0.55f, 0.15f, 1.f};
const Color kRugRed{0.64f, 0.16f, 0.14f, 1.f};
const Color kCream{0.93f, 0.84f, 0.64f, 1.f};
const Color kGold{1.f, 0.78f, 0.22f, 1.f};
const Color kLinen{0.95f, 0.94f, 0.90f, 1.f};
const Color kPlaid{0.70f, 0.20f, 0.18f, 1.f};
const Color kShade{0.96f, 0.82f, 0.52f, 1.f};
const Color kBulb{1.f, 0.96f, 0.74f, 1.f};

const Color kPanel{0.12f, 0.07f, 0.04f, 0.92f};
const Color kCaption{0.95f, 0.84f, 0.66f, 1.f};
const Color kBuy{0.12f, 0.48f, 0.2f, 1.f};
const Color kRoomButton{0.56f, 0.28f, 0.1f, 1.f};
const Color kBack{0.25f, 0.2f, 0.16f, 0.95f};
const Color kBarBack{0.25f, 0.17f, 0.11f, 1.f};

constexpr float kRoomWidth = 12.f;
constexpr float kRoomDepth = 10.f;
constexpr float kRoomHeight = 4.5f;
constexpr float kLogRadius = 0.26f;
// The elder's room's floor centre (its builder lays the room out around it).
const Vector3 kElderRoomAt{40.f, 0.f, 5.f};
// A room's camera, relative to the room's origin.
const Vector3 kCameraAt{0.6f, 3.1f, -3.4f};
const Vector3 kCameraEuler{8.f, 0.f, 0.f};

MeshPtr Box(const Vector3& size, const Color& c) { return MeshBuilder::Box(size, c); }

// --- the rooms -----------------------------------------------------------------------------------------------

// Floor planks, three log walls, ceiling with beams, and a window on the back wall at `windowX`.
void BuildShell(Scene& s, const std::string& name, GameObject& room, float windowX) {
    Parts floor;
    const int planks = static_cast<int>(kRoomWidth);
    for (int i = 0; i < planks; ++i)
        floor.push_back({Box({0.98f, 0.16f, kRoomDepth + 0.6f}, i % 2 ? kPlankA : kPlankB),
                         PartAt({-kRoomWidth * 0.5f + 0.5f + static_cast<float>(i), -0.08f, kRoomDepth * 0.5f})});
    kit::MeshObject(s, name + "Floor", Assemble(floor), Vector3(0.f), &room);

    Parts walls;
    // Enough logs to reach above the ceiling's underside.
    const int logs = static_cast<int>(kRoomHeight / (kLogRadius * 2.f)) + 1;
    for (int i = 0; i < logs; ++i) {
        const float y = kLogRadius + static_cast<float>(i) * kLogRadius * 2.f;
        const Color& c = i % 2 ? kLogA : kLogB;
        walls.push_back({MeshBuilder::Cylinder(kLogRadius, kRoomWidth + 0.8f, 8, c),
                         PartAt({0.f, y, kRoomDepth}, {0.f, 0.f, 90.f})});
        for (float side : {-1.f, 1.f})
            walls.push_back({MeshBuilder::Cylinder(kLogRadius, kRoomDepth + 0.8f, 8, c),
                             PartAt({side * kRoomWidth * 0.5f, y, kRoomDepth * 0.5f}, {90.f, 0.f, 0.f})});
    }
    kit::MeshObject(s, name + "Walls", Assemble(walls), Vector3(0.f), &room);

    Parts roof;
    roof.push_back({Box({kRoomWidth + 1.f, 0.2f, kRoomDepth + 1.f}, kCeiling),
                    PartAt({0.f, kRoomHeight + 0.1f, kRoomDepth * 0.5f})});
    for (float z : {1.5f, 5.f, 8.5f})
        roof.push_back({Box({kRoomWidth + 1.f, 0.36f, 0.36f}, kBeam), PartAt({0.f, kRoomHeight - 0.1f, z})});
    kit::MeshObject(s, name + "Ceiling", Assemble(roof), Vector3(0.f), &room);

    // A snowy window: frame, glass with a cross bar, snow on the sill.
    const float wz = kRoomDepth - kLogRadius - 0.02f;
    kit::MeshObject(s, name + "Window",
                    Assemble({
                        {Box({2.2f, 1.7f, 0.1f}, kDarkWood), PartAt({0.f, 0.f, 0.f})},
                        {Box({1.9f, 1.4f, 0.1f}, kGlass), PartAt({0.f, 0.f, -0.03f})},
                        {Box({0.08f, 1.4f, 0.1f}, kDarkWood), PartAt({0.f, 0.f, -0.06f})},
                        {Box({1.9f, 0.08f, 0.1f}, kDarkWood), PartAt({0.f, 0.f, -0.06f})},
                        {Box({2.4f, 0.12f, 0.3f}, kDarkWood), PartAt({0.f, -0.9f, -0.1f})},
                        {Box({2.2f, 0.08f, 0.26f}, kSnow), PartAt({0.f, -0.8f, -0.1f})},
                    }),
                    {windowX, 2.5f, wz}, &room);
}

// A camera of one room, tagged "MainCamera" (only one room's camera is on at a time).
GameObject& RoomCamera(Scene& s, const std::string& name, const Vector3& roomAt) {
    GameObject& cam = kit::MainCamera(s, roomAt + kCameraAt, kCameraEuler, {0.10f, 0.06f, 0.04f, 1.f});
    cam.name = name;
    Camera* c = cam.GetComponent<Camera>();
    c->fieldOfView = 60.f;
    c->farClipPlane = 80.f;
    return cam;
}

// --- the furnishings -----------------------------------------------------------------------------------------
// Each model is one mesh placed at a point of the player's room (its origin on the floor unless noted).

struct Furnishing {
    MeshPtr mesh;
    Vector3 at;
};

Furnishing Rug() {
    return {Assemble({
                {Box({4.4f, 0.03f, 3.2f}, kRugRed), PartAt({0.f, 0.015f, 0.f})},
                {Box({3.9f, 0.035f, 2.7f}, kCream), PartAt({0.f, 0.02f, 0.f})},
                {Box({3.5f, 0.04f, 2.3f}, kRugRed), PartAt({0.f, 0.025f, 0.f})},
                {Box({1.1f, 0.045f, 1.1f}, kGold), PartAt({0.f, 0.03f, 0.f}, {0.f, 45.f, 0.f})},
            }),
            {-0.6f, 0.f, 4.6f}};
}

Furnishing Stove() {
    Parts p = {
        {Box({1.3f, 1.1f, 1.1f}, kIron), PartAt({0.f, 0.75f, 0.f})},
        {Box({1.42f, 0.08f, 1.22f}, kIron), PartAt({0.f, 1.34f, 0.f})},
        {Box({0.62f, 0.42f, 0.05f}, kFire), PartAt({0.f, 0.72f, -0.56f})},
        {MeshBuilder::Cylinder(0.16f, 3.2f, 8, kIron), PartAt({0.f, 2.95f, 0.2f})},
    };
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.45f, 0.45f}) p.push_back({Box({0.1f, 0.2f, 0.1f}, kIron), PartAt({x, 0.1f, z})});
    return {Assemble(p), {-4.5f, 0.f, 8.5f}};
}

Parts TableParts() {
    Parts p = {{Box({2.4f, 0.12f, 1.4f}, kOak), PartAt({0.f, 1.f, 0.f})}};
    for (float x : {-1.05f, 1.05f})
        for (float z : {-0.55f, 0.55f}) p.push_back({Box({0.12f, 0.94f, 0.12f}, kDarkWood), PartAt({x, 0.47f, z})});
    return p;
}
const Vector3 kTableAt{-0.6f, 0.f, 4.8f};

Furnishing Table() { return {Assemble(TableParts()), kTableAt}; }

Furnishing Chairs() {
    Parts p;
    for (float side : {-1.f, 1.f}) {
        const float x = side * 1.75f;
        p.push_back({Box({0.7f, 0.08f, 0.7f}, kOak), PartAt({x, 0.6f, 0.f})});
        for (float dx : {-0.28f, 0.28f})
            for (float dz : {-0.28f, 0.28f})
                p.push_back({Box({0.08f, 0.6f, 0.08f}, kDarkWood), PartAt({x + dx, 0.3f, dz})});
        p.push_back({Box({0.08f, 0.85f, 0.7f}, kOak), PartAt({x + side * 0.31f, 1.05f, 0.f})});
    }
    return {Assemble(p), kTableAt};
}

Furnishing Shelves() {
    const Color books[] = {{0.55f, 0.15f, 0.15f, 1.f},
                           {0.18f, 0.35f, 0.55f, 1.f},
                           {0.25f, 0.45f, 0.22f, 1.f},
                           {0.80f, 0.62f, 0.22f, 1.f},
                           {0.42f, 0.22f, 0.45f, 1.f}};
    Parts p;
    for (int shelf = 0; shelf < 2; ++shelf) {
        const float y = 1.5f + 0.85f * static_cast<float>(shelf);
        p.push_back({Box({2.3f, 0.08f, 0.42f}, kOak), PartAt({0.f, y, 0.f})});
        for (float x : {-0.95f, 0.95f})
            p.push_back({Box({0.06f, 0.22f, 0.3f}, kDarkWood), PartAt({x, y - 0.15f, 0.1f})});
        float x = -1.0f;
        for (int b = 0; b < 9; ++b) {
            const float w = 0.12f + 0.03f * static_cast<float>((b + shelf) % 3);
            const float h = 0.34f + 0.06f * static_cast<float>((b * 7 + shelf) % 3);
            p.push_back(
                {Box({w, h, 0.3f}, books[(b + shelf * 2) % 5]), PartAt({x + w * 0.5f, y + 0.04f + h * 0.5f, 0.f})});
            x += w + 0.03f;
            if (b == 5 + shelf) x += 0.35f;
        }
    }
    return {Assemble(p), {2.6f, 0.f, kRoomDepth - kLogRadius - 0.22f}};
}

Furnishing Lamp() {
    return {Assemble({
                {MeshBuilder::Cylinder(0.3f, 0.06f, 10, kIron), PartAt({0.f, 0.03f, 0.f})},
                {MeshBuilder::Cylinder(0.04f, 1.7f, 6, kIron), PartAt({0.f, 0.9f, 0.f})},
                {MeshBuilder::Sphere(0.13f, 3, 8, kBulb), PartAt({0.f, 1.72f, 0.f})},
                {MeshBuilder::Cone(0.45f, 0.5f, 10, kShade), PartAt({0.f, 1.9f, 0.f})},
            }),
            {4.9f, 0.f, 3.9f}};
}

Furnishing Bed() {
    return {Assemble({
                {Box({1.8f, 0.4f, 3.2f}, kDarkWood), PartAt({0.f, 0.3f, 0.f})},
                {Box({1.7f, 0.25f, 3.0f}, kLinen), PartAt({0.f, 0.62f, 0.f})},
                {Box({1.74f, 0.1f, 2.0f}, kPlaid), PartAt({0.f, 0.76f, -0.5f})},
                {Box({1.2f, 0.18f, 0.5f}, kLinen), PartAt({0.f, 0.83f, 1.1f})},
                {Box({1.9f, 1.3f, 0.12f}, kDarkWood), PartAt({0.f, 0.75f, 1.62f})},
            }),
            {4.6f, 0.f, 6.3f}};
}

Furnishing Paintings() {
    // Two framed pictures on the left wall, facing into the room (+x): a snowy peak and a sunset.
    const float x = 0.05f;
    return {Assemble({
                {Box({0.08f, 1.15f, 1.55f}, kGold), PartAt({0.f, 0.f, -1.3f})},
                {Box({0.06f, 0.95f, 1.35f}, {0.45f, 0.65f, 0.9f, 1.f}), PartAt({x, 0.f, -1.3f})},
                {MeshBuilder::Cone(0.55f, 0.7f, 4, {0.35f, 0.38f, 0.45f, 1.f}),
                 PartAt({x + 0.02f, -0.12f, -1.3f}, Vector3(0.f), {0.12f, 1.f, 1.f})},
                {MeshBuilder::Cone(0.2f, 0.25f, 4, kSnow),
                 PartAt({x + 0.04f, 0.11f, -1.3f}, Vector3(0.f), {0.12f, 1.f, 1.f})},
                {Box({0.08f, 1.15f, 1.55f}, kGold), PartAt({0.f, 0.f, 1.3f})},
                {Box({0.06f, 0.95f, 1.35f}, {0.95f, 0.55f, 0.30f, 1.f}), PartAt({x, 0.f, 1.3f})},
                {MeshBuilder::Sphere(0.2f, 3, 8, {1.f, 0.88f, 0.35f, 1.f}),
                 PartAt({x + 0.02f, 0.05f, 1.3f}, Vector3(0.f), {0.3f, 1.f, 1.f})},
                {Box({0.07f, 0.3f, 1.35f}, {0.45f, 0.25f, 0.2f, 1.f}), PartAt({x + 0.03f, -0.32f, 1.3f})},
            }),
            {-kRoomWidth * 0.5f + kLogRadius + 0.05f, 2.6f, 5.2f}};
}

Furnishing Clock() {
    // A cuckoo clock on the back wall (origin at its body's centre), its face towards the room (-z).
    return {Assemble({
                {Box({0.8f, 0.95f, 0.3f}, kDarkWood), PartAt({0.f, 0.f, 0.f})},
                {MeshBuilder::Wedge({1.f, 0.35f, 0.36f}, kBeam), PartAt({0.f, 0.65f, 0.f}, {0.f, 90.f, 0.f})},
                {MeshBuilder::Cylinder(0.28f, 0.05f, 14, kCream), PartAt({0.f, -0.05f, -0.17f}, {90.f, 0.f, 0.f})},
                {Box({0.03f, 0.2f, 0.02f}, kIron), PartAt({0.f, 0.04f, -0.21f})},
                {Box({0.16f, 0.03f, 0.02f}, kIron), PartAt({0.07f, -0.05f, -0.21f})},
                {Box({0.03f, 0.6f, 0.02f}, kGold), PartAt({0.f, -0.78f, -0.1f})},
                {MeshBuilder::Cylinder(0.1f, 0.03f, 10, kGold), PartAt({0.f, -1.1f, -0.1f}, {90.f, 0.f, 0.f})},
            }),
            {0.8f, 3.3f, kRoomDepth - kLogRadius - 0.17f}};
}

Furnishing Trophy() {
    // On the middle of the table (the table is always bought before it).
    return {Assemble({
                {Box({0.36f, 0.1f, 0.36f}, kDarkWood), PartAt({0.f, 0.05f, 0.f})},
                {MeshBuilder::Cylinder(0.05f, 0.22f, 8, kGold), PartAt({0.f, 0.21f, 0.f})},
                {MeshBuilder::Cone(0.24f, 0.4f, 12, kGold), PartAt({0.f, 0.52f, 0.f}, {180.f, 0.f, 0.f})},
                {Box({0.06f, 0.2f, 0.06f}, kGold), PartAt({-0.26f, 0.55f, 0.f})},
                {Box({0.06f, 0.2f, 0.06f}, kGold), PartAt({0.26f, 0.55f, 0.f})},
            }),
            kTableAt + Vector3{0.f, 1.06f, 0.f}};
}

// A plain crate, for a model name the cabin does not know.
Furnishing Crate() { return {Box({1.f, 1.f, 1.f}, kOak), {-2.5f, 0.5f, 7.5f}}; }

Furnishing ModelFor(const std::string& model) {
    if (model == "rug") return Rug();
    if (model == "stove") return Stove();
    if (model == "table") return Table();
    if (model == "chairs") return Chairs();
    if (model == "shelves") return Shelves();
    if (model == "lamp") return Lamp();
    if (model == "bed") return Bed();
    if (model == "paintings") return Paintings();
    if (model == "clock") return Clock();
    if (model == "trophy") return Trophy();
    Log::Warning("Cabin: no furnishing model \"" + model + "\"; a crate stands in for it");
    return Crate();
}

// --- the interface -------------------------------------------------------------------------------------------

Text& Caption(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
              const std::string& text, float font, const Color& color, const Vector2& offset = {0.f, 0.f}) {
    Text& t =
        kit::Label(s, name, parent,
                   {.anchor = anchor, .size = size, .text = text, .fontSize = font, .color = color, .offset = offset});
    t.raycastTarget = false;
    return t;
}

// A coin balance at the top left (beside the back button).
Text& Balance(Scene& s, GameObject& parent, const std::string& name) {
    // Point anchors put the rect's matching corner at the offset (top left here).
    Image& icon = kit::Panel(s, name + "Icon", parent, {0.f, 1.f}, {34.f, 34.f}, kGold, {228.f, -32.f});
    icon.sprite = "circle";
    icon.raycastTarget = false;
    Text& t = Caption(s, name, parent, {0.f, 1.f}, {200.f, 50.f}, "0", 34.f, Color::white(), {272.f, -24.f});
    t.alignment = TextAnchor::MiddleLeft;
    t.bold = true;
    return t;
}

// The player's room's interface (title, balance, multiplier, buy panel, the way to the elder's room and the
// way back to the lobby), wired into `cabin`.
void BuildYourRoomUi(Scene& s, GameObject& ui, CabinManager& cabin, SceneLoader& loader, float maxBoost) {
    GameObject& room1 = kit::UiObject(s, "Room1UI", ui, {0.5f, 0.5f}, {0.f, 0.f});
    room1.GetComponent<RectTransform>()->Stretch();
    Caption(s, "Room1Title", room1, {0.5f, 1.f}, {600.f, 60.f}, "YOUR CABIN", 46.f, Color::white(), {0.f, -20.f}).bold =
        true;
    cabin.room1CoinsText = &Balance(s, room1, "Room1CoinsText");

    // Caption, multiplier and bar one above the other, apart: the panel is tall enough for all three.
    Image& boostBack = kit::Panel(s, "BoostPanel", room1, {1.f, 1.f}, {330.f, 130.f}, kPanel, {-24.f, -24.f});
    boostBack.sprite = "panel";
    GameObject& boost = boostBack.gameObject();
    Caption(s, "BoostCaption", boost, {0.5f, 1.f}, {300.f, 34.f}, "Score multiplier", 24.f, kCaption, {0.f, -8.f});
    Text& boostText = Caption(s, "BoostText", boost, {0.5f, 0.5f}, {300.f, 44.f}, "x1", 38.f, kGold, {0.f, -1.f});
    boostText.bold = true;
    Slider& bar = kit::Bar(s, "BoostSlider", boost, {0.5f, 0.f}, {280.f, 16.f}, kBarBack, kGold, {0.f, 20.f});
    bar.SetRange(1.f, std::max(maxBoost, 1.f + 1e-3f));
    // The bar shows the multiplier saved so far until a purchase sets it.
    bar.SetValue(Saves::HasKey("ScoreBoost") ? Saves::LoadFloat("ScoreBoost") : 1.f);
    cabin.boostText = &boostText;
    cabin.boostSlider = &bar;

    Image& buyBack = kit::Panel(s, "BuyPanel", room1, {0.5f, 0.f}, {680.f, 140.f}, kPanel, {-130.f, 24.f});
    buyBack.sprite = "panel";
    GameObject& buyPanel = buyBack.gameObject();
    Text& itemName =
        Caption(s, "ItemNameText", buyPanel, {0.f, 0.5f}, {300.f, 46.f}, "", 34.f, Color::white(), {24.f, -10.f});
    itemName.alignment = TextAnchor::MiddleLeft;
    itemName.bold = true;
    Button& buy = kit::TextButton(s, "BuyButton", buyPanel, {1.f, 0.5f}, {180.f, 70.f}, "Buy", kBuy, {-20.f, 0.f});
    // The price and the "next" caption hang off the buy button, so that all of them go when the cabin is complete
    // (the panel then reads "Completed!" alone). The caption's place: 24 px in from the panel's top left corner,
    // the button's top left lying 480 px in and 35 px down from that corner.
    GameObject& buyObj = buy.gameObject();
    Text& nextCaption = Caption(s, "NextItemCaption", buyObj, {0.f, 1.f}, {300.f, 30.f}, "Next for your cabin", 22.f,
                                kCaption, {24.f - 480.f, -12.f + 35.f});
    nextCaption.alignment = TextAnchor::MiddleLeft;
    Image& coin = kit::Panel(s, "ItemPriceIcon", buyObj, {0.f, 0.5f}, {28.f, 28.f}, kGold, {-160.f, 0.f});
    coin.sprite = "circle";
    coin.raycastTarget = false;
    Text& price = Caption(s, "ItemPriceText", buyObj, {0.f, 0.5f}, {110.f, 40.f}, "", 32.f, kGold, {-124.f, 0.f});
    price.alignment = TextAnchor::MiddleLeft;
    price.bold = true;
    Ref<CabinManager> cm(&cabin);
    buy.onClick.AddListener(Bind(cm, &CabinManager::BuyItem));
    cabin.itemName = &itemName;
    cabin.itemPrice = &price;
    cabin.buyButton = &buyObj;

    // The way to the elder's room, and on it the quest board's badge once the elder has been met.
    Button& toElder = kit::TextButton(s, "ToElderRoomButton", room1, {1.f, 0.f}, {280.f, 60.f}, "Elder's room >",
                                      kRoomButton, {-24.f, 24.f});
    toElder.onClick.AddListener(Bind(cm, &CabinManager::GoToElderRoom));
    Image& badge =
        kit::Panel(s, "QuestBoardBadge", toElder.gameObject(), {0.5f, 1.f}, {190.f, 36.f}, kGold, {0.f, 32.f});
    badge.sprite = "panel";
    Text& badgeText =
        Caption(s, "QuestBoardBadgeText", badge.gameObject(), {0.5f, 0.5f}, {190.f, 36.f}, "Quest board", 22.f, kPanel);
    badgeText.bold = true;
    badgeText.wrap = false;
    badge.gameObject().AddComponent<Button>().onClick.AddListener(Bind(cm, &CabinManager::GoToElderRoom));
    badge.gameObject().SetActive(false);

    Button& back = kit::TextButton(s, "BackButton", room1, {0.f, 1.f}, {180.f, 60.f}, "< Lobby", kBack, {24.f, -20.f});
    Ref<SceneLoader> load(&loader);
    back.onClick.AddListener(Bind(load, &SceneLoader::StartLoadingScene));

    cabin.room1UI = &room1;
    cabin.next1Button = &toElder.gameObject();
    cabin.nextBttn = &badge.gameObject();
}

// The elder's room's camera, interface, balance and way back: the objects the elder's room builds, or stand-ins
// (logged) where one is missing.
void WireElderRoom(Scene& s, GameObject& ui, GameObject& elderRoom, CabinManager& cabin) {
    GameObject* cam = elderRoom.FindChild("ElderRoomCamera");
    if (!cam) {
        Log::Warning("Cabin: the elder's room has no camera; a stand-in looks into it");
        cam = &RoomCamera(s, "Room2Camera", elderRoom.transform().position() + Vector3{0.f, 0.f, -4.f});
    }
    GameObject* room2 = elderRoom.FindChild("ElderRoomUI");
    if (!room2) {
        Log::Warning("Cabin: the elder's room has no interface; a stand-in is used");
        room2 = &kit::UiObject(s, "Room2UI", ui, {0.5f, 0.5f}, {0.f, 0.f});
        room2->GetComponent<RectTransform>()->Stretch();
        Caption(s, "Room2Title", *room2, {0.5f, 1.f}, {600.f, 60.f}, "ELDER'S ROOM", 46.f, Color::white(),
                {0.f, -20.f});
    }
    GameObject* coinsObj = room2->FindChild("ElderRoomCoinsText");
    Text* coins = coinsObj ? coinsObj->GetComponent<Text>() : nullptr;
    if (!coins) coins = &Balance(s, *room2, "Room2CoinsText");
    GameObject* backObj = room2->FindChild("ElderRoomBackButton");
    Button* back = backObj ? backObj->GetComponent<Button>() : nullptr;
    if (!back)
        back = &kit::TextButton(s, "ToYourRoomButton", *room2, {0.f, 1.f}, {220.f, 60.f}, "< Your room", kRoomButton,
                                {24.f, -20.f});
    Ref<CabinManager> cm(&cabin);
    back->onClick.AddListener(Bind(cm, &CabinManager::GoToYourRoom));

    cabin.room2Cam = cam;
    cabin.room2UI = room2;
    cabin.room2CoinsText = coins;
    cabin.next2Button = &back->gameObject();
}

}  // namespace

void BuildCabinScene(Scene& s) {
    RenderSettings::ambientLight = Color{0.46f, 0.34f, 0.25f, 1.f};
    RenderSettings::fog = false;
    AddAudioService(s);
    // Warm light from the front, above the open side; the rooms are closed boxes, so it casts no shadows.
    Light& light = AddSun(s, {40.f, 25.f, 0.f});
    light.color = Color{1.f, 0.80f, 0.58f, 1.f};
    light.intensity = 1.05f;
    light.shadows = false;

    GameObject& yourRoom = s.CreateObject("YourRoom");
    BuildShell(s, "YourRoom", yourRoom, -2.f);

    GameObject& logic = s.CreateObject("CabinManager");
    CabinManager& cabin = logic.AddComponent<CabinManager>();
    AudioSource& sfx = logic.AddComponent<AudioSource>();
    sfx.SetClip(SoundBank::Get("Purchase"));
    cabin.buySfx = &sfx;
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kLobby;

    float maxBoost = 1.f;
    const std::vector<CabinItemRow> table = LoadCabinItemTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CabinItemRow& row = table[i];
        const Furnishing f = ModelFor(row.model);
        GameObject& go = kit::MeshObject(s, "Furnishing" + std::to_string(i), f.mesh, f.at, &yourRoom);
        go.SetActive(false);
        cabin.items.push_back({&go, row.name, row.price, row.boostValueAfterPurchase});
        maxBoost = std::max(maxBoost, row.boostValueAfterPurchase);
    }

    cabin.room1Cam = &RoomCamera(s, "Room1Camera", Vector3(0.f));
    GameObject& ui = kit::Canvas(s, "CabinCanvas");
    BuildYourRoomUi(s, ui, cabin, loader, maxBoost);

    // The elder's room builds its own set, camera and interface; the quest board goes where it leaves room
    // for it (shown once the elder has been met), else on the player's room's right side.
    GameObject& elderRoom = s.CreateObject("ElderRoom");
    elderRoom.transform().SetLocalPosition(kElderRoomAt);
    BuildElderRoom(s, elderRoom);
    WireElderRoom(s, ui, elderRoom, cabin);
    GameObject* questSpot = elderRoom.FindChild("QuestBoardSpot");
    if (!questSpot) {
        Log::Warning("Cabin: the elder's room has no quest board spot; the board goes into the player's room");
        questSpot = &kit::UiObject(s, "QuestBoardAnchor", *cabin.room1UI, {1.f, 0.5f}, {380.f, 400.f}, {-24.f, -30.f});
    }
    GameObject* talk = elderRoom.FindChild("ElderRoomQuests");
    BuildQuestBoard(s, *questSpot, talk);
    // While one of the board's boxes is open, the elder's greeting (if it still shows) stands above it.
    GameObject* greeting = elderRoom.FindChild("ElderRoomDialogue");
    DialogueSystem* greetingBox = greeting ? greeting->GetComponent<DialogueSystem>() : nullptr;
    for (const char* name : {"NewQuestsBox", "QuestClaimedBox"}) {
        GameObject* box = talk ? talk->FindChild(name) : nullptr;
        if (!box || !greetingBox) continue;
        RaiseWhileShown& raise = box->AddComponent<RaiseWhileShown>();
        raise.other = greetingBox;
        raise.referencePixels = box->GetComponent<RectTransform>()->sizeDelta.y + 12.f;
    }
}

}  // namespace pl::scenes
