// The board shop (build index 4): a wooden shop with the selected board turning on a pedestal, the board list
// on the left (one cell per board, greyed until owned), the selected board's name, price, effects and lock
// notice on the right with the buy and equip buttons, the balances at the top, a way back to the lobby, and an
// empty anchor where the banner advertisement goes.
#include <string>

#include "lobby/scene_loader.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "progression/click.h"
#include "progression/shop_manager.h"
#include "scenes/ads_pieces.h"
#include "scenes/common.h"
#include "scenes/economy_models.h"
#include "scenes/economy_tables.h"
#include "scenes/kit.h"
#include "scenes/rooms.h"
#include "scenes/scene_index.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {
namespace {

const Color kPanel{0.10f, 0.08f, 0.07f, 0.92f};
const Color kCaption{0.93f, 0.84f, 0.70f, 1.f};
const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kCrystal{0.55f, 0.85f, 1.f, 1.f};
const Color kLock{1.f, 0.45f, 0.35f, 1.f};
const Color kBuy{0.12f, 0.48f, 0.2f, 1.f};
const Color kEquip{0.76f, 0.27f, 0.04f, 1.f};
const Color kBack{0.25f, 0.22f, 0.2f, 0.95f};
// Handed to the cell's Click as disColor. The cell image itself is built in the board's deck
// colour.
const Color kNotOwned{0.36f, 0.36f, 0.40f, 1.f};

const Color kFloorA{0.58f, 0.40f, 0.24f, 1.f};
const Color kFloorB{0.52f, 0.35f, 0.20f, 1.f};
const Color kWall{0.56f, 0.39f, 0.25f, 1.f};
const Color kTrim{0.36f, 0.23f, 0.13f, 1.f};
const Color kStone{0.80f, 0.80f, 0.84f, 1.f};
const Color kPine{0.16f, 0.42f, 0.30f, 1.f};
const Color kPot{0.62f, 0.30f, 0.18f, 1.f};

// Used both as the clip's length and as the time of its last key, so the two cannot drift apart.
// At 9 seconds a full turn runs at 40 degrees a second on average.
constexpr float kTurnSeconds = 9.f;
// The shown board is larger than the rider's.
constexpr float kModelScale = 1.4f;

Text& Caption(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
              const std::string& text, float font, const Color& color, const Vector2& offset = {0.f, 0.f}) {
    Text& t =
        kit::Label(s, name, parent,
                   {.anchor = anchor, .size = size, .text = text, .fontSize = font, .color = color, .offset = offset});
    t.raycastTarget = false;
    return t;
}

// Planked floor, a panelled back wall with a trim rail, and a potted pine in each back corner.
void BuildRoom(Scene& s) {
    std::vector<std::pair<MeshPtr, Matrix4>> planks;
    for (int i = 0; i < 28; ++i)
        planks.push_back({MeshBuilder::Box({1.f, 0.2f, 16.f}, i % 2 ? kFloorA : kFloorB),
                          PartAt({-13.5f + static_cast<float>(i), -0.1f, -1.f})});
    // Nothing lies below the floor for it to shade.
    kit::MeshObject(s, "ShopFloor", Assemble(planks), Vector3(0.f)).GetComponent<MeshRenderer>()->castShadows = false;

    std::vector<std::pair<MeshPtr, Matrix4>> wall;
    wall.push_back({MeshBuilder::Box({28.f, 10.f, 0.3f}, kWall), PartAt({0.f, 5.f, 0.f})});
    for (int i = 0; i < 14; ++i)
        wall.push_back(
            {MeshBuilder::Box({0.08f, 10.f, 0.34f}, kTrim), PartAt({-13.f + 2.f * static_cast<float>(i), 5.f, 0.f})});
    wall.push_back({MeshBuilder::Box({28.f, 0.18f, 0.4f}, kTrim), PartAt({0.f, 1.1f, -0.05f})});
    wall.push_back({MeshBuilder::Box({28.f, 0.3f, 0.4f}, kTrim), PartAt({0.f, 0.15f, -0.05f})});
    kit::MeshObject(s, "ShopWall", Assemble(wall), {0.f, 0.f, 6.f});

    const MeshPtr pine = Assemble({
        {MeshBuilder::Cylinder(0.45f, 0.6f, 8, kPot), PartAt({0.f, 0.3f, 0.f})},
        {MeshBuilder::Cone(0.9f, 1.4f, 8, kPine), PartAt({0.f, 1.3f, 0.f})},
        {MeshBuilder::Cone(0.65f, 1.1f, 8, kPine), PartAt({0.f, 2.0f, 0.f}, {0.f, 20.f, 0.f})},
    });
    kit::MeshObject(s, "PottedPineLeft", pine, {-5.5f, 0.f, 4.8f});
    kit::MeshObject(s, "PottedPineRight", pine, {5.5f, 0.f, 4.8f});
}

// The pedestal and its turntable, which carries one upright model per board (only the shown one active).
std::vector<GameObject*> BuildDisplay(Scene& s, const std::vector<BoardRow>& table) {
    // The stone fills y 0 to 0.45 and the rim 0.45 to 0.53. The turntable's height of 0.53 is this
    // top surface, so a change to either part must be carried over to it.
    const MeshPtr pedestal = Assemble({
        {MeshBuilder::Cylinder(1.4f, 0.45f, 16, kStone), PartAt({0.f, 0.225f, 0.f})},
        {MeshBuilder::Cylinder(1.5f, 0.08f, 16, kTrim), PartAt({0.f, 0.49f, 0.f})},
    });
    kit::MeshObject(s, "Pedestal", pedestal, {0.f, 0.f, 1.f});

    GameObject& turntable = s.CreateObject("Turntable");
    turntable.transform().SetLocalPosition({0.f, 0.53f, 1.f});
    AnimationClip spin("Spin", kTurnSeconds, true);
    // The last key is a whole turn, the same pose as the first, so starting again causes no
    // visible jump.
    spin.AddCurve("", AnimProperty::LocalEulerY, {{0.f, 0.f}, {kTurnSeconds, 360.f}});
    ClipPlayer& player = turntable.AddComponent<ClipPlayer>();
    player.AddClip(std::move(spin));
    player.playAutomatically = true;

    std::vector<GameObject*> models;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The height is half the scaled length plus a small gap, so the lower end floats 0.05
        // above the turntable at any board length. A board 1 unit long would have its centre at
        // 0.7 + 0.05 = 0.75. As a child of the turntable, the model turns with it.
        GameObject& model =
            kit::MeshObject(s, "BoardModel" + std::to_string(i), BoardModelMesh(table[i].deck, table[i].stripe),
                            {0.f, kBoardLength * kModelScale * 0.5f + 0.05f, 0.f}, &turntable);
        // Upright: the board's long axis (local x) turned onto y.
        model.transform().SetLocalRotation(Euler(0.f, 90.f, 90.f));
        model.transform().SetLocalScale(Vector3(kModelScale));
        // The first model starts visible, which must agree with the lastItem that BuildShopScene
        // sets.
        model.SetActive(i == 0);
        models.push_back(&model);
    }
    return models;
}

// Coins and crystals at the top right.
void BuildBalances(Scene& s, GameObject& ui, ShopManager& shop) {
    // Point anchors put the rect's matching corner at the offset (top right here).
    Image& back = kit::Panel(s, "Balances", ui, {1.f, 1.f}, {372.f, 68.f}, kPanel, {-14.f, -16.f});
    back.sprite = "panel";
    back.raycastTarget = false;
    Image& coinIcon = kit::Panel(s, "CoinIcon", ui, {1.f, 1.f}, {34.f, 34.f}, kGold, {-348.f, -32.f});
    coinIcon.sprite = "circle";
    coinIcon.raycastTarget = false;
    Text& coins = Caption(s, "CoinsText", ui, {1.f, 1.f}, {150.f, 50.f}, "0", 34.f, Color::white(), {-190.f, -24.f});
    coins.alignment = TextAnchor::MiddleLeft;
    coins.bold = true;
    Image& crystalIcon = kit::Panel(s, "CrystalIcon", ui, {1.f, 1.f}, {28.f, 34.f}, kCrystal, {-150.f, -32.f});
    crystalIcon.raycastTarget = false;
    Text& crystals =
        Caption(s, "CrystalsText", ui, {1.f, 1.f}, {110.f, 50.f}, "0", 34.f, Color::white(), {-24.f, -24.f});
    crystals.alignment = TextAnchor::MiddleLeft;
    crystals.bold = true;
    shop.coins = &coins;
    shop.crystals = &crystals;
}

// The board list: one pressable cell per board, two columns.
void BuildBoardList(Scene& s, GameObject& ui, ShopManager& shop, const std::vector<BoardRow>& table) {
    const int rows = static_cast<int>((table.size() + 1) / 2);
    const float cell = 128.f;
    const float gap = 14.f;
    const float height = 70.f + static_cast<float>(rows) * (cell + gap);
    Image& back = kit::Panel(s, "BoardList", ui, {0.f, 0.5f}, {300.f, height}, kPanel, {24.f, -10.f});
    back.sprite = "panel";
    GameObject& list = back.gameObject();
    Caption(s, "BoardListTitle", list, {0.5f, 1.f}, {280.f, 50.f}, "BOARDS", 30.f, kCaption, {0.f, -12.f}).bold = true;

    for (std::size_t i = 0; i < table.size(); ++i) {
        const float x = (i % 2 == 0 ? -1.f : 1.f) * (cell + gap) * 0.5f;
        const float y = -70.f - static_cast<float>(i / 2) * (cell + gap);
        const std::string name = "BoardCell" + std::to_string(i);
        Image& img = kit::Panel(s, name, list, {0.5f, 1.f}, {cell, cell}, table[i].deck, {x, y});
        img.sprite = "panel";
        GameObject& c = img.gameObject();
        Image& stripe = kit::Panel(s, name + "Stripe", c, {0.5f, 0.62f}, {cell * 0.7f, 12.f}, table[i].stripe);
        stripe.raycastTarget = false;
        Image& plate = kit::Panel(s, name + "Plate", c, {0.5f, 0.f}, {cell, 36.f}, {0.f, 0.f, 0.f, 0.75f});
        plate.raycastTarget = false;
        Caption(s, name + "Label", c, {0.5f, 0.f}, {cell - 8.f, 34.f}, table[i].item.name, 22.f, Color::white(),
                {0.f, 1.f});
        // The button makes the cell a press target by name; the press itself reaches Click::OnPointerDown.
        c.AddComponent<Button>();
        Click& click = c.AddComponent<Click>();
        click.id = static_cast<int>(i);
        click.shop = &shop;
        click.disColor = kNotOwned;
    }
}

// The selected board's details and the buy and equip buttons.
void BuildInfo(Scene& s, GameObject& ui, ShopManager& shop) {
    Image& back = kit::Panel(s, "BoardInfo", ui, {1.f, 0.5f}, {380.f, 470.f}, kPanel, {-24.f, -10.f});
    back.sprite = "panel";
    GameObject& info = back.gameObject();
    Text& name = Caption(s, "BoardNameText", info, {0.5f, 1.f}, {340.f, 60.f}, "", 44.f, Color::white(), {0.f, -30.f});
    name.bold = true;

    Caption(s, "PriceCaption", info, {0.5f, 1.f}, {120.f, 40.f}, "Price", 26.f, kCaption, {-100.f, -115.f}).alignment =
        TextAnchor::MiddleLeft;
    Image& coin = kit::Panel(s, "PriceCoinIcon", info, {0.5f, 1.f}, {28.f, 28.f}, kGold, {20.f, -123.f});
    coin.sprite = "circle";
    coin.raycastTarget = false;
    Text& price = Caption(s, "PriceText", info, {0.5f, 1.f}, {140.f, 44.f}, "", 34.f, kGold, {110.f, -115.f});
    price.alignment = TextAnchor::MiddleLeft;
    price.bold = true;

    Text& speed = Caption(s, "MaxSpeedText", info, {0.5f, 1.f}, {340.f, 40.f}, "", 26.f, Color::white(), {0.f, -175.f});
    Text& boost =
        Caption(s, "ScoreBoostText", info, {0.5f, 1.f}, {340.f, 40.f}, "", 26.f, Color::white(), {0.f, -215.f});
    Text& lock = Caption(s, "LevelRequiredText", info, {0.5f, 1.f}, {340.f, 44.f}, "", 30.f, kLock, {0.f, -280.f});
    lock.bold = true;
    lock.gameObject().SetActive(false);

    Button& buy = kit::TextButton(s, "BuyButton", info, {0.5f, 0.f}, {240.f, 70.f}, "Buy", kBuy, {0.f, 70.f});
    Button& equip = kit::TextButton(s, "EquipButton", info, {0.5f, 0.f}, {240.f, 70.f}, "Equip", kEquip, {0.f, 70.f});
    Ref<ShopManager> sm(&shop);
    buy.onClick.AddListener(Bind(sm, &ShopManager::BuyBoard));
    equip.onClick.AddListener(Bind(sm, &ShopManager::EquipBoard));
    buy.gameObject().SetActive(false);
    equip.gameObject().SetActive(false);

    shop.name = &name;
    shop.price = &price;
    shop.maxSpeedText = &speed;
    shop.scoreBoostText = &boost;
    shop.levelRequiredText = &lock;
    shop.buyButton = &buy.gameObject();
    shop.equipButton = &equip.gameObject();
}

// SoundBank::Get renders a clip on its first request and returns the cached one afterwards, so the
// first visit can pay for the synthesis here. The name must match the catalogue exactly; an
// unknown one logs a warning and gives a null clip.
AudioSource& Sound(GameObject& go, const char* clip) {
    AudioSource& src = go.AddComponent<AudioSource>();
    src.SetClip(SoundBank::Get(clip));
    return src;
}

}  // namespace

void BuildShopScene(Scene& s) {
    RenderSettings::ambientLight = Color{0.62f, 0.55f, 0.50f, 1.f};
    RenderSettings::fog = false;
    AddAudioService(s);
    Light& sun = AddSun(s, {38.f, 25.f, 0.f});
    sun.color = Color{1.f, 0.9f, 0.78f, 1.f};
    sun.shadows = true;
    GameObject& cam = kit::MainCamera(s, {0.f, 2.5f, -7.f}, {7.f, 0.f, 0.f}, {0.16f, 0.11f, 0.08f, 1.f});
    cam.GetComponent<Camera>()->fieldOfView = 50.f;
    // The floor and the back wall fill the whole view: no sky to draw behind them.
    cam.GetComponent<Camera>()->clearFlags = Camera::ClearFlags::DepthOnly;

    const std::vector<BoardRow> table = LoadBoardTable();
    BuildRoom(s);
    const std::vector<GameObject*> models = BuildDisplay(s, table);

    GameObject& logic = s.CreateObject("ShopManager");
    ShopManager& shop = logic.AddComponent<ShopManager>();
    for (const BoardRow& row : table) shop.items.push_back(row.item);
    for (GameObject* m : models) shop.boards.emplace_back(m);
    if (!models.empty()) shop.lastItem = models.front();
    shop.snap = &Sound(logic, "Snap");
    shop.purchase = &Sound(logic, "Purchase");
    SceneLoader& loader = logic.AddComponent<SceneLoader>();
    loader.index = kLobby;

    GameObject& ui = kit::Canvas(s, "ShopCanvas");
    Image& titleBack = kit::Panel(s, "ShopTitleBanner", ui, {0.5f, 1.f}, {440.f, 76.f}, kPanel, {0.f, -16.f});
    titleBack.sprite = "panel";
    titleBack.raycastTarget = false;
    Caption(s, "ShopTitle", titleBack.gameObject(), {0.5f, 0.5f}, {420.f, 70.f}, "BOARD SHOP", 52.f, Color::white())
        .bold = true;
    Button& back = kit::TextButton(s, "BackButton", ui, {0.f, 1.f}, {180.f, 60.f}, "< Lobby", kBack, {24.f, -20.f});
    Ref<SceneLoader> load(&loader);
    back.onClick.AddListener(Bind(load, &SceneLoader::StartLoadingScene));
    BuildBalances(s, ui, shop);
    BuildBoardList(s, ui, shop, table);
    BuildInfo(s, ui, shop);
    // Where the banner advertisement is shown (bottom centre); the banner's own object goes under it.
    kit::UiObject(s, "BannerAnchor", ui, {0.5f, 0.f}, {640.f, 100.f});
    // The banner shows only when the advertisement service's first start completes in this scene.
    AddAdsInitializer(s, nullptr, &AddBanner(s));
}

}  // namespace pl::scenes
