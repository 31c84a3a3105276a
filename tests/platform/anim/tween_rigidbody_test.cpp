// Tween::MoveX on the physics layer's Rigidbody: only x is tweened, exactly to the target, while the body's
// other coordinates stay the physics layer's.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/anim/tween.h"
#include "platform/physics/rigidbody.h"

namespace pl {
namespace {

TEST(AnimTween, MoveXOnARigidbody) {
    Rigidbody* rb = nullptr;
    test::AnimScene s([&](Scene&, GameObject& root) {
        root.transform().SetPosition({1.f, 2.f, 3.f});
        rb = &root.AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
    });
    TweenHandle h = Tween::MoveX(*rb, 5.25f, 0.5f);
    s.Seconds(0.25f);
    EXPECT_GT(rb->position().x, 1.f);
    EXPECT_LT(rb->position().x, 5.25f);
    s.Seconds(0.5f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(rb->position().x, 5.25f);
    EXPECT_NEAR(rb->position().y, 2.f, 1e-4f);
    EXPECT_NEAR(rb->position().z, 3.f, 1e-4f);
}

}  // namespace
}  // namespace pl
