// CPU particles: repeatable runs from a seed, one batch per emitter, motion,
// one-shot runs, preprocess, colour over life, emission points, world space.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/CPUParticles2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"

using namespace engine;

namespace {

// Nothing but the seed differs between two emitters made here, so their runs can be compared
// particle by particle; the sphere, the 180 degree spread and the speed range give the seed
// something to vary.
CPUParticles2D* emitter(Node* parent, std::uint32_t seed) {
    auto* p = parent->add_new<CPUParticles2D>("Sparks");
    p->set_amount(50);
    p->set_lifetime(1.0);
    p->set_seed(seed);
    p->set_emission_shape(CPUParticles2D::EmissionShape::SPHERE);
    p->set_emission_sphere_radius(8);
    p->set_spread(180);
    p->set_initial_velocity(20, 60);
    p->set_gravity({0, 50});
    p->set_randomness_ratio(0.35f);
    return p;
}

// Skips inactive slots and keeps the storage order, so comparing two results checks the order of
// the particles as well as their places.
std::vector<Vector2> positions(const CPUParticles2D& p) {
    std::vector<Vector2> out;
    for (const auto& particle : p.get_particles())
        if (particle.active) out.push_back(particle.position);
    return out;
}

// Rebuilds the drawing first, since these emitters need no renderer. The reference points into p's
// own command list: use it before p is drawn again or destroyed. An emitter without triangles
// throws, which fails the test.
const CmdTriangles& drawn(CPUParticles2D& p) {
    p.update_draw();
    for (const DrawCommand& c : p.get_draw_commands())
        if (auto* t = std::get_if<CmdTriangles>(&c)) return *t;
    throw std::runtime_error("nothing drawn");
}

}  // namespace

TEST(Particles, ASeedRepeatsTheRunAndAnEmitterIsOneBatch) {
    SceneTree tree;
    auto* a = emitter(tree.get_root(), 7);
    auto* b = emitter(tree.get_root(), 7);
    auto* c = emitter(tree.get_root(), 8);
    // 30 steps make 0.5 s, half the lifetime, so about half of the 50 particles should be out; the
    // bound of 20 below leaves room for the randomness.
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
    EXPECT_GT(positions(*a).size(), 20u);
    EXPECT_EQ(positions(*a), positions(*b));
    EXPECT_NE(positions(*a), positions(*c));

    // The other two must be gone before the frame is drawn, or their batches would be counted too;
    // the step carries out the queued frees.
    b->queue_free();
    c->queue_free();
    tree.step(1.0 / 60.0);
    auto texture = Texture::create(Image(2, 2));
    a->set_texture(texture);
    auto renderer = Renderer::create_recording();
    renderer->draw_frame(tree);
    EXPECT_EQ(renderer->get_stats().draw_calls, 1u);
    // Each active particle is a quad of two triangles.
    EXPECT_EQ(renderer->get_stats().primitives, 2u * static_cast<std::uint64_t>(a->get_active_count()));
}

TEST(Particles, MoveByTheirLaunchVelocityAndGravity) {
    CPUParticles2D p;
    p.set_amount(1);
    p.set_explosiveness_ratio(1.0f);
    // With no spread and equal speed bounds the launch velocity is exactly (0, -40), whatever the
    // seed.
    p.set_direction({0, -1});
    p.set_spread(0);
    p.set_initial_velocity(40, 40);
    p.set_gravity({0, 0});
    p.set_lifetime(2.0);
    p.advance(0.1);  // born at the start of the step
    ASSERT_EQ(p.get_active_count(), 1);
    p.advance(0.25);
    p.advance(0.25);
    // -40 x (0.25 + 0.25) = -20. The 0.1 s step that bore the particle does not move it, or this
    // would be -24.
    EXPECT_NEAR(p.get_particles()[0].position.y, -20.0f, 1e-4);
    EXPECT_NEAR(p.get_particles()[0].position.x, 0.0f, 1e-4);
    p.set_gravity({0, 100});
    p.advance(0.5);
    EXPECT_NEAR(p.get_particles()[0].velocity.y, 10.0f, 1e-4);  // -40 + 100 x 0.5
}

TEST(Particles, OneShotRunEndsOnceItsParticlesDie) {
    SceneTree tree;
    auto* p = tree.get_root()->add_new<CPUParticles2D>("Burst");
    p->set_amount(5);
    p->set_lifetime(1.0);
    p->set_one_shot(true);
    int finished = 0;
    p->finished.connect([&finished] { ++finished; });
    for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(p->get_active_count(), 5);
    // The first 60 steps last one lifetime, in which all five are born; 90 more reach 2.5 s, past
    // the death of the last. The signal must come once, though steps go on after the end.
    for (int i = 0; i < 90; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(p->get_active_count(), 0);
    EXPECT_FALSE(p->is_emitting());
    EXPECT_EQ(finished, 1);
    p->restart();
    tree.step(1.0 / 60.0);
    EXPECT_GT(p->get_active_count(), 0);
}

TEST(Particles, PreprocessStartsMidRunAndFixedStepsInterpolate) {
    CPUParticles2D p;
    p.set_amount(10);
    p.set_lifetime(0.8);
    p.set_preprocess(0.6);
    p.set_fixed_fps(30);
    p.set_initial_velocity(30, 30);
    p.set_gravity({0, 135});
    // A step of no length still runs the preprocess.
    p.advance(0.0);
    // 0.6 / 0.8 x 10 = 7.5, hence at least 7.
    EXPECT_GE(p.get_active_count(), 7);  // 0.6 of a 0.8 s cycle already born
    double oldest = 0.0;
    for (const auto& particle : p.get_particles()) oldest = std::max(oldest, particle.age);
    EXPECT_GT(oldest, 0.5);
    // Between fixed steps the drawing lies between the last two simulated places.
    p.advance(1.0 / 60.0);
    // 1/60 s is half of a 1/30 s fixed step, so the quad should sit midway between the previous
    // and current places.
    const CmdTriangles& t = drawn(p);
    const auto& first = *std::find_if(p.get_particles().begin(), p.get_particles().end(),
                                      [](const auto& q) { return q.active; });
    // Points 0 and 2 are opposite corners of the first quad, which belongs to the first active
    // particle.
    const Vector2 centre = (t.points[0] + t.points[2]) / 2.0f;
    EXPECT_NEAR(centre.x, (first.previous.x + first.position.x) / 2.0f, 1e-3);
}

TEST(Particles, ColourOverLifeAndEmissionPoints) {
    CPUParticles2D p;
    p.set_amount(3);
    // All three are born in the first step, so they share one age and each point is used once, in
    // order.
    p.set_explosiveness_ratio(1.0f);
    p.set_lifetime(1.0);
    p.set_gravity({});
    p.set_emission_shape(CPUParticles2D::EmissionShape::POINTS);
    p.set_emission_points({{2, 0}, {6, 0}, {10, 0}});
    p.set_color({0.69f, 0.86f, 0.85f, 1});
    p.set_color_ramp({{0, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 0.86f}}, {0.62f, {1, 1, 1, 0.8f}}, {1, {1, 1, 1, 0}}});
    p.advance(0.01);
    EXPECT_EQ(positions(p), (std::vector<Vector2>{{2, 0}, {6, 0}, {10, 0}}));
    p.advance(0.11);  // age 0.11 of 1: almost at the 12 % stop
    const CmdTriangles& t = drawn(p);
    // The ramp's alpha climbs from 0 to 0.86 over the first 0.12 of life: 0.86 x 0.11 / 0.12 is
    // about 0.79.
    EXPECT_NEAR(t.colors[0].a, 0.86f * 0.11f / 0.12f, 0.01f);
    // The ramp multiplies the emitter's colour: 0.86 x 1.
    EXPECT_NEAR(t.colors[0].g, 0.86f, 1e-4);
}

TEST(Particles, WorldParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    SceneTree tree;
    auto* p = tree.get_root()->add_new<CPUParticles2D>("Trail");
    p->set_amount(4);
    p->set_explosiveness_ratio(1.0f);
    p->set_gravity({});
    p->set_use_local_coordinates(false);
    p->set_position({100, 50});
    p->advance(0.01);
    ASSERT_EQ(positions(*p).front(), (Vector2{100, 50}));
    p->set_position({300, 50});
    p->advance(0.01);
    EXPECT_EQ(positions(*p).front(), (Vector2{100, 50}));
    p->update_draw();
    ASSERT_FALSE(p->get_draw_commands().empty());
    const auto* undo = std::get_if<CmdSetTransform>(&p->get_draw_commands().front());
    ASSERT_NE(undo, nullptr);
    // The first command cancels the emitter's own move: (100, 50) - (300, 50) = (-200, 0), which
    // the emitter's transform then carries back to (100, 50).
    EXPECT_EQ(undo->transform.xform({100, 50}), (Vector2{-200, 0}));  // drawn at its world place
}
