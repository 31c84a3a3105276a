#include "platform/render/gl/render_list.h"

#include <typeinfo>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"

namespace pl {
namespace {

bool Live(const Component& c) { return c.isActiveAndEnabled() && !c.gameObject().isMarkedForDestroy(); }

}  // namespace

void RenderList::Collect() {
    meshes_.clear();
    worldParticles_.clear();
    canvasParticles_.clear();
    lights_.clear();
    sun_ = nullptr;
    if (!Engine::Exists()) return;

    const Light* firstDirectional = nullptr;
    std::unordered_map<const GameObject*, const Outline*> outlineOf;
    // Every component is looked at, and after a long run there are tens of thousands: the exact type is told
    // by one comparison of type_info addresses (the four kinds are final, and the game is one executable, so
    // each type has one type_info; operator== would compare names), and only the four kinds are tested further.
    for (Component* c : Engine::Get().components()) {
        if (!c) continue;
        const std::type_info* type = &typeid(*c);
        if (type == &typeid(MeshRenderer)) {
            const auto* r = static_cast<const MeshRenderer*>(c);
            if (!Live(*r)) continue;
            const MeshFilter* f = r->GetComponent<MeshFilter>();
            if (!f || !f->sharedMesh || f->sharedMesh->triangleCount() == 0) continue;
            MeshItem item;
            item.renderer = r;
            item.mesh = f->sharedMesh;
            item.model = r->transform().localToWorldMatrix();
            item.bounds = TransformBounds(f->sharedMesh->bounds(), item.model);
            meshes_.push_back(std::move(item));
        } else if (type == &typeid(ParticleEffect)) {
            const auto* p = static_cast<const ParticleEffect*>(c);
            if (p->particleCount() == 0 || !Live(*p)) continue;
            (p->onCanvas ? canvasParticles_ : worldParticles_).push_back(p);
        } else if (type == &typeid(Outline)) {
            const auto* o = static_cast<const Outline*>(c);
            if (Live(*o)) outlineOf.emplace(&o->gameObject(), o);
        } else if (type == &typeid(Light)) {
            const auto* l = static_cast<const Light*>(c);
            if (!Live(*l)) continue;
            if (l->type != Light::Type::Directional)
                lights_.push_back(l);
            else if (!firstDirectional)
                firstDirectional = l;
        }
    }

    if (!outlineOf.empty()) {
        for (MeshItem& item : meshes_) {
            for (const GameObject* g = &item.renderer->gameObject(); g; g = g->parent()) {
                if (auto it = outlineOf.find(g); it != outlineOf.end()) {
                    item.outline = it->second;
                    break;
                }
            }
        }
    }

    const Light* designated = RenderSettings::sun.get();
    sun_ = designated && Live(*designated) ? designated : firstDirectional;
}

}  // namespace pl
