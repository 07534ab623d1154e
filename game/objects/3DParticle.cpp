/*
 * Steps and resets particles through one shared list of plain pointers. The constructor adds a
 * particle and the destructor removes it, so the list owns nothing and holds no destroyed
 * particle.
 */
#include "game/objects/3DParticle.h"

#include <algorithm>

#include "toolkit/assets/OMedia3DMaterial.h"

namespace {
std::vector<C3DParticle*>& particles()
{
    static std::vector<C3DParticle*> list;
    return list;
}
}  // namespace

C3DParticle::C3DParticle() { particles().push_back(this); }

C3DParticle::~C3DParticle() { std::erase(particles(), this); }

const std::vector<C3DParticle*>& C3DParticle::List() { return particles(); }

void C3DParticle::Reset()
{
    for (C3DParticle* p : particles()) {
        if (p->getlayer())
            p->unlink_layer();
        if (p->getworld())
            p->unlink();
        p->hide();
        p->set_flags(0x248);
        p->set_draw_mode(3);
        p->set_blend(omblendfc_SrcAlpha, omblendfc_One);
        p->set_mode_values(3, 3);
        p->set_canvas(nullptr);
        p->id = kParticleCode;
        p->set_size(0.0f, 0.0f);
        p->set_depth(1.0f);
    }
}

void C3DParticle::Update(float dt)
{
    for (C3DParticle* p : particles()) {
        if (p->hidden())
            continue;
        // Tested before ageing, so a particle whose life runs out in this step stays visible until
        // the next one, with alpha 0.
        if (!(p->Life > 0.0f)) {
            p->hide();
            continue;
        }
        p->Life -= dt;
        // The fall is applied before the move, so the new velocity already counts in this step.
        p->Velocity.y -= dt * p->FallRate * 100.0f;
        p->place(p->x + p->Velocity.x * dt, p->y + p->Velocity.y * dt, p->z + p->Velocity.z * dt);
        p->set_size(p->get_width() + dt * p->GrowthRate, p->get_height() + dt * p->GrowthRate);
        p->set_color({std::clamp(p->Life, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f});
    }
}
