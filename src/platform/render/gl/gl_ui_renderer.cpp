/*
 * Turns the UI draw list into quads, for screen canvases in DrawScreen and for world canvases in
 * DrawWorld. Both walk the list in order with a Context for the current root canvas; DrawElement
 * queues each element, and a change of root first runs DrawOverlay for the canvas just left.
 * Focused inputs gather in carets_ during the walk, and DrawOverlay uses and empties it. Text goes
 * through text_, whose kept layouts are keyed by element address. Only DrawScreen ends the text
 * frame, so layouts not drawn since the previous DrawScreen are dropped there.
 */
#include "platform/render/gl/gl_ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_font_atlas.h"
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_system.h"

namespace pl {
namespace {

constexpr Color kDisabledTint{0.784f, 0.784f, 0.784f, 0.502f};
// Seconds the caret is shown and then hidden, so a full blink takes 1.06.
constexpr double kCaretHalfPeriod = 0.53;

bool Dimmed(const GameObject& go) { return DrawnDisabled(go); }

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which UTF-8 bytes become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

GlUIRenderer::Sprite GlUIRenderer::SpriteOf(const std::string& name) {
    const std::string n = Lower(name);
    Sprite s;
    s.shape = static_cast<int>(GlQuadBatch::Shape::Flat);
    if (n.empty() || n == "rect" || n == "square") return s;
    if (n == "circle" || n == "knob" || n == "disc" || n == "dot") {
        s.shape = static_cast<int>(GlQuadBatch::Shape::Rounded);
        s.circle = true;
        return s;
    }
    if (n == "rounded" || n == "panel" || n == "button" || n == "uisprite" || n == "background" ||
        n == "inputfieldbackground") {
        s.shape = static_cast<int>(GlQuadBatch::Shape::Rounded);
        s.radius = 12.f;
        return s;
    }
    if (n == "checkmark" || n == "check") {
        // The shape stays Flat here, so DrawElement has to test checkmark before shape.
        s.checkmark = true;
        return s;
    }
    // insert().second is true only for a new key, and the key is lower-cased, so "Foo" and "FOO"
    // share one warning.
    if (warnedSprites_.insert(n).second) Log::Warning("UI: unknown sprite '" + name + "', drawn as a plain rectangle");
    return s;
}

// Queues one element by its concrete type; a type other than these three adds no quads. A focused
// TextInput is only noted, since its caret has to wait until the canvas's other elements are
// queued.
void GlUIRenderer::DrawElement(const UIElement& e, const Context& ctx) {
    const GameObject& go = e.gameObject();
    batch_.Split();
    if (const auto* image = dynamic_cast<const Image*>(&e)) {
        Color c = image->color;
        if (Dimmed(go)) c = c * kDisabledTint;
        if (c.a <= 0.f) return;
        const Rect r = e.ScreenRect();
        if (r.width <= 0.f || r.height <= 0.f) return;
        const Sprite sprite = SpriteOf(image->sprite);
        Vector2 lo = r.min(), hi = r.max();
        // Filled cuts only hi.x, and the uncut bounds still go along for the shape: 200 wide at
        // 0.25 shows the left 50.
        const Vector2 shapeLo = lo, shapeHi = hi;
        if (image->type == Image::Type::Filled) {
            hi.x = lo.x + r.width * image->fillAmount();
            if (hi.x <= lo.x) return;
        }
        const Vector2 white = fonts_.whiteUV();
        if (sprite.checkmark) {
            // The mark is laid out as text with the shorter side as font size; Style's default
            // alignment centres it.
            const float size = std::min(r.width, r.height);
            GlTextDrawer::Style style;
            style.fontSize = size;
            style.color = c;
            style.wrap = false;
            style.pixelsPerUnit = ctx.pixelsPerUnit;
            style.pixelSnap = ctx.snap;
            TextRun run;
            run.text = "\xE2\x9C\x94";  // U+2714 heavy check mark
            text_.Draw(&e, {run}, r, style, batch_);
            return;
        }
        if (sprite.shape == static_cast<int>(GlQuadBatch::Shape::Flat)) {
            batch_.AddRect(lo, hi, shapeLo, shapeHi, white, white, c, GlQuadBatch::Shape::Flat, 0.f);
            return;
        }
        // The rounded radius is scaled to target units and capped at half the shorter side: 12 at
        // scale 2 is 24, but a 100 x 30 rect limits it to 15.
        float radius = 0.f;
        if (sprite.circle)
            radius = std::min(r.width, r.height) * 0.5f;
        else
            radius = std::min(sprite.radius * ctx.scale, std::min(r.width, r.height) * 0.5f);
        if (ctx.snap)  // screen pixels
            batch_.AddRoundedRectInPixels(lo, hi, shapeLo, shapeHi, c, radius);
        else
            batch_.AddRect(lo, hi, shapeLo, shapeHi, white, white, c, GlQuadBatch::Shape::Rounded, radius);
        return;
    }
    if (const auto* text = dynamic_cast<const Text*>(&e)) {
        Color c = text->color;
        if (Dimmed(go)) c = c * kDisabledTint;
        // Returning here leaves the slot unmarked, so the next EndFrame drops a layout kept for
        // it.
        if (c.a <= 0.f || text->text.empty()) return;
        GlTextDrawer::Style style;
        // The base size is converted here, while sizes set inside runs are converted by Layout
        // through sizeScale, so both need the same factor.
        style.fontSize = text->fontSize * ctx.scale;
        style.sizeScale = ctx.scale;
        style.color = c;
        style.bold = text->bold;
        style.alignment = text->alignment;
        style.wrap = text->wrap && text->overflow != TextOverflow::Ellipsis;
        style.pixelsPerUnit = ctx.pixelsPerUnit;
        style.pixelSnap = ctx.snap;
        const Rect rect = e.ScreenRect();
        text_.Draw(&e, text->ShownRuns(rect.width, ctx.scale), rect, style, batch_);
        return;
    }
    if (const auto* input = dynamic_cast<const TextInput*>(&e)) {
        if (input->isFocused()) carets_.push_back(&e);
    }
}

// Draws what lies over one canvas: the particles whose root is ctx.root, then the carets gathered
// since the last call. It has to run after that canvas's elements and before those of the next.
void GlUIRenderer::DrawOverlay(const Context& ctx, const std::vector<const ParticleEffect*>& particles) {
    const Vector2 white = fonts_.whiteUV();
    for (const ParticleEffect* p : particles) {
        if (RectTransform::RootCanvasOf(p->gameObject()) != ctx.root) continue;
        const Vector2 centre = RectTransform::RectOf(p->gameObject()).center();
        for (const ParticleEffect::Particle& q : p->particles()) {
            if (q.color.a <= 0.f) continue;
            // Positions count from the rect's centre in reference pixels. At scale 2 a particle at
            // (10, 0) of size 8 lands 20 units right of the centre, with half = 8.
            const Vector2 at = centre + Vector2(q.position) * ctx.scale;
            const float half = q.size * ctx.scale * 0.5f;
            batch_.AddRect(at - Vector2{half}, at + Vector2{half}, white, white, q.color, GlQuadBatch::Shape::Disc,
                           0.f);
        }
    }
    // On during the first half of each period: at 1.2 s the remainder is 0.14, so carets show; at
    // 0.7 s they do not.
    const bool on = std::fmod(Time::unscaledTime(), 2.0 * kCaretHalfPeriod) < kCaretHalfPeriod;
    for (const UIElement* e : carets_) {
        // Leaving the loop still reaches the clear below; a return would hand these pointers on to
        // the next canvas.
        if (!on) break;
        // The cast holds because DrawElement adds only elements that passed a dynamic_cast to
        // TextInput.
        const auto* input = static_cast<const TextInput*>(e);
        const Text* t = input->textComponent.get();
        GlTextDrawer::Style style;
        Rect rect = input->ScreenRect();
        Color c = Color::black();
        if (t && t->isActiveAndEnabled()) {
            rect = t->ScreenRect();
            style.fontSize = t->fontSize * ctx.scale;
            style.sizeScale = ctx.scale;
            style.bold = t->bold;
            style.alignment = t->alignment;
            style.wrap = t->wrap;
            c = t->color;
        } else {
            // Without an active text component the caret is sized from the input's own rect: a
            // height of 40 at scale 1 gives 24, a height of 100 stops at 32.
            style.fontSize = std::min(rect.height * 0.6f, 32.f * ctx.scale);
            style.alignment = TextAnchor::MiddleLeft;
        }
        style.pixelsPerUnit = ctx.pixelsPerUnit;
        style.pixelSnap = ctx.snap;
        // An empty run list still lays out one empty line, so the caret has a height.
        const GlTextDrawer::Caret caret =
            text_.Measure(t && t->isActiveAndEnabled() ? t->Runs() : std::vector<TextRun>{}, rect, style);
        // Never thinner than one raster pixel, so that a far world canvas does not lose it.
        const float w = std::max(2.f * ctx.scale, 1.f / ctx.pixelsPerUnit);
        batch_.Split();
        batch_.AddRect({caret.pen.x, caret.pen.y - caret.descent}, {caret.pen.x + w, caret.pen.y + caret.ascent}, white,
                       white, c.WithAlpha(std::max(c.a, 0.5f)), GlQuadBatch::Shape::Flat);
    }
    carets_.clear();
}

void GlUIRenderer::DrawScreen(int width, int height, const std::vector<const ParticleEffect*>& canvasParticles) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // Nothing here turns depth writes back on, and glClear obeys this mask, so they have to be
    // enabled before depth is next cleared.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage builds up in the target: 0.5 over
    // 0.5 gives 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    // One unit is one pixel with the origin at the lower left, which matches the upward y of text
    // layout and Context's default pixelsPerUnit of 1.
    batch_.Begin(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f),
                 fonts_.texture(), true);

    std::vector<const Canvas*> drawnRoots;
    Context ctx;
    carets_.clear();
    // Without a UISystem the element pass is skipped, but the canvas effects below still draw.
    if (UISystem* ui = UISystem::Find()) {
        for (const UISystem::DrawItem& item : ui->DrawList()) {
            const UIElement* e = item.element;
            const Canvas* root = item.root;
            if (root->renderMode != Canvas::RenderMode::ScreenSpace) continue;
            if (root != ctx.root) {
                // Closing the old canvas first lets the next one cover its carets and particles.
                // The list has to keep a root's elements together: coming back to a root would
                // queue its particles again.
                if (ctx.root) DrawOverlay(ctx, canvasParticles);
                ctx.root = root;
                ctx.scale = root->scaleFactor();
                drawnRoots.push_back(root);
            }
            DrawElement(*e, ctx);
        }
    }
    // The loop closes a canvas only when another follows, so the last one is closed here.
    if (ctx.root) DrawOverlay(ctx, canvasParticles);
    // Effects on canvases that have no element to draw still show, on top.
    std::vector<const Canvas*> rest;
    for (const ParticleEffect* p : canvasParticles) {
        const Canvas* root = RectTransform::RootCanvasOf(p->gameObject());
        if (!root || !root->isActiveAndEnabled() || root->renderMode != Canvas::RenderMode::ScreenSpace) continue;
        if (std::find(drawnRoots.begin(), drawnRoots.end(), root) != drawnRoots.end()) continue;
        // Several effects can share a canvas, and one DrawOverlay call draws them all.
        if (std::find(rest.begin(), rest.end(), root) != rest.end()) continue;
        rest.push_back(root);
    }
    // Stable, so canvases of equal sortingOrder keep the order in which their effects were passed.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* root : rest) {
        Context c;
        c.root = root;
        c.scale = root->scaleFactor();
        DrawOverlay(c, canvasParticles);
    }
    batch_.Flush();
    text_.EndFrame();
}

void GlUIRenderer::DrawWorld(const Camera& camera, const Matrix4& viewProjection, int targetHeight) {
    UISystem* ui = UISystem::Find();
    if (!ui) return;
    const Vector3 eye = camera.transform().position(), forward = camera.transform().forward();
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, so the tangent is positive and
    // finite.
    const float tanHalf = std::tan(std::clamp(camera.fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad);
    bool begun = false;
    Context ctx;
    carets_.clear();
    for (const UISystem::DrawItem& item : ui->DrawList()) {
        const UIElement* e = item.element;
        const Canvas* root = item.root;
        if (root->renderMode != Canvas::RenderMode::WorldSpace) continue;
        if (root != ctx.root) {
            // No particles are passed for world canvases, so only carets are drawn.
            if (ctx.root) DrawOverlay(ctx, {});
            ctx.root = root;
            ctx.scale = 1.f;
            ctx.snap = false;
            const Matrix4 model = root->transform().localToWorldMatrix();
            // Measured along the view direction to the canvas's origin; this one value serves the
            // whole canvas.
            const float depth = glm::dot(Vector3(model[3]) - eye, forward);
            const float unit = glm::length(Vector3(model[0]));
            // The view is 2 * tanHalf * depth world units high here. A 90 degree field at depth 5
            // shows 10 units; on 1000 pixels that is 100 per unit, and a canvas scale of 0.01
            // makes it 1 per canvas unit. An origin at or behind the eye gets 1 instead of a zero
            // or negative divisor.
            ctx.pixelsPerUnit = depth > 1e-3f ? unit * static_cast<float>(targetHeight) / (2.f * tanHalf * depth) : 1.f;
            // Set once, at the first world canvas, so a view without any leaves these settings
            // untouched.
            if (!begun) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                // With depth writes off, elements on the same plane do not hide one another and
                // the list order decides.
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                glDisable(GL_STENCIL_TEST);
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                begun = true;
            }
            // The canvas's model matrix is part of the batch transform, so each canvas needs its
            // own Begin and its quads stay in canvas units.
            batch_.Begin(viewProjection * model, fonts_.texture(), true);
        }
        DrawElement(*e, ctx);
    }
    if (ctx.root) DrawOverlay(ctx, {});
    batch_.Flush();
}

}  // namespace pl
