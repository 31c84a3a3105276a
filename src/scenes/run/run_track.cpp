#include "platform/render/mesh_builder.h"
#include "run/platform_manager.h"
#include "run/tags.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kSnow{0.93f, 0.96f, 1.f, 1.f};
const Color kSnowShade{0.82f, 0.88f, 0.96f, 1.f};

// A slot's base: tilted down the slope, its first child the normal piece (ridable ground tagged "Ground" and
// snowbanks), and its move point at the far end, where the next piece attaches.
GameObject& Slot(Scene& s, const RunParts& parts, const std::string& name, const std::string& movePointName,
                 const Vector3& at) {
    GameObject& base = s.CreateObject(name);
    base.transform().SetPositionAndRotation(at, Euler(kSlopePitch, 0.f, 0.f));
    GameObject& piece = s.CreateObject(name + "Piece", &base);
    kit::SolidBox(s, name + "Ground", {kTrackWidth, 2.f, kPieceLength}, kSnow, {0.f, -1.f, kPieceLength * 0.5f},
                  &piece, tags::kGround);
    for (const float side : {-1.f, 1.f}) {
        kit::MeshObject(s, name + (side < 0 ? "BankL" : "BankR"),
                        MeshBuilder::Box({6.f, 4.f, kPieceLength}, kSnowShade),
                        {side * (kTrackWidth * 0.5f + 3.f), 1.f, kPieceLength * 0.5f}, &piece);
    }
    DecoratePiece(s, piece, parts);
    GameObject& move = s.CreateObject(movePointName, &base);
    move.transform().SetLocalPosition({0.f, 0.f, kPieceLength});
    return base;
}

} // namespace

void BuildTrack(Scene& s, RunParts& parts) {
    GameObject& p1 = Slot(s, parts, "Platform1", "MovePoint1", {0.f, 0.f, 0.f});
    const Vector3 end1 = p1.FindChild("MovePoint1")->transform().position();
    GameObject& p2 = Slot(s, parts, "Platform2", "MovePoint2", end1);
    parts.platform1 = &p1;
    parts.platform2 = &p2;

    GameObject& track = s.CreateObject("Track");
    parts.track = &track.AddComponent<PlatformManager>();
}

} // namespace pl::scenes::run
