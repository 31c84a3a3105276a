#pragma once
// GlUIRenderer: draws the UI elements of UISystem::DrawList() (their drawing order) through the quad batch.
//  - Image: a rectangle of its colour in its rect; Filled images show the left `fillAmount` share. The
//    sprite name picks a procedural shape (case ignored): "" / "rect" / "square" plain; "circle", "knob",
//    "disc", "dot" a circle (an ellipse in a non-square rect); "rounded", "panel", "button", "uisprite",
//    "background", "inputfieldbackground" a rectangle with corners rounded by 12 reference pixels;
//    "checkmark" / "check" a check mark glyph filling the rect. Other names draw plain (logged once each).
//  - Text: rich-text runs (GlTextDrawer) at fontSize reference pixels, bold runs in the bold font.
//  - A focused TextInput: a blinking caret after its text component's text (unscaled time).
//  - Graphics of a control that takes no press (DrawnDisabled: switched off or not interactable, also a
//    button's label) are tinted by the disabled tint (0.784 grey, half alpha).
//  - Canvas ParticleEffects: soft round sprites of their particles' size in reference pixels, centred on
//    their object's rect, drawn over the canvas they belong to (after its elements, with the carets).
// Screen-space canvases draw over the whole target in screen pixels; world-space canvases are drawn as
// panels in the 3D view (depth-tested against it, no depth writes), with text rasterised at about its size
// on screen.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/gl_text_drawer.h"

namespace pl {

class Camera;
class Canvas;
class GlFontAtlas;
class GlQuadBatch;
class ParticleEffect;
class UIElement;

class GlUIRenderer {
public:
    GlUIRenderer(GlQuadBatch& batch, GlFontAtlas& fonts) : batch_(batch), fonts_(fonts), text_(fonts) {}

    // Screen-space canvases over a target of width x height pixels (the Screen's size). Sets its own blend
    // state; leaves blending on and depth testing off.
    void DrawScreen(int width, int height, const std::vector<const ParticleEffect*>& canvasParticles);
    // World-space canvases into the bound 3D target (depth test on, depth writes off) of `targetHeight`
    // pixels.
    void DrawWorld(const Camera& camera, const Matrix4& viewProjection, int targetHeight);

private:
    struct Context {
        const Canvas* root = nullptr;
        float scale = 1.f;          // target units per reference pixel
        float pixelsPerUnit = 1.f;  // raster pixels per target unit
        bool snap = true;
    };
    struct Sprite {
        int shape = 0;        // GlQuadBatch::Shape
        bool circle = false;  // radius: half the smaller side
        float radius = 0.f;   // reference pixels
        bool checkmark = false;
    };

    void DrawElement(const UIElement& e, const Context& ctx);
    void DrawOverlay(const Context& ctx, const std::vector<const ParticleEffect*>& particles);
    [[nodiscard]] Sprite SpriteOf(const std::string& name);

    GlQuadBatch& batch_;
    GlFontAtlas& fonts_;
    GlTextDrawer text_;
    std::unordered_set<std::string> warnedSprites_;
    std::vector<const UIElement*> carets_;
};

}  // namespace pl
