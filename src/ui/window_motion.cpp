/*
 * Fades and scales a control in or out by giving each motion a serial number, stored on the
 * control, and letting the tween run only while that number is still the current one. reveal and
 * conceal first drop the stored number, which orphans a running motion, then settle the docking
 * state and either jump to the end state or call _animate.
 */
#include "src/ui/window_motion.h"

#include <memory>

#include "engine/core/Tween.h"
#include "engine/ui/Control.h"
#include "src/ui/components/window_docking.h"

namespace game {

namespace {

// The serial of the last motion started on an element; the running one's serial is under META_TWEEN.
constexpr const char* META_SERIAL = "_window_motion_serial";

void set_alpha(engine::Control* c, float alpha) {
    engine::Color m = c->get_modulate();
    m.a = alpha;
    c->set_modulate(m);
}

bool runs(const engine::Control* c, std::int64_t serial) {
    const engine::Value& v = c->get_meta(WindowMotion::META_TWEEN);
    return v.is_number_integer() && v.get<std::int64_t>() == serial;
}

}  // namespace

void WindowMotion::_stop(engine::Control* control) {
    // The stored motion no longer matches: it kills itself at its next step, emitting no end.
    control->remove_meta(META_TWEEN);
}

void WindowMotion::_animate(engine::Control* control, float to_alpha, float to_scale, double duration,
                            std::function<void(engine::Control*)> at_end, std::function<void()> done) {
    // The last serial sits under its own key, which _stop leaves alone, so numbers keep rising: if
    // motion 4 is stopped, the next is 5 and a late step of 4 cannot take it for its own.
    const engine::Value& last = control->get_meta(META_SERIAL);
    const std::int64_t serial = (last.is_number_integer() ? last.get<std::int64_t>() : 0) + 1;
    control->set_meta(META_SERIAL, engine::Value(serial));
    control->set_meta(META_TWEEN, engine::Value(serial));
    // Starting from the present alpha and scale lets a reversal halfway continue without a jump.
    const float from_alpha = control->get_modulate().a;
    const engine::Vector2 from_scale = control->get_scale();
    auto tween = engine::Tween::create(control);
    // Weak, because the tween holds this callback: a shared pointer inside it would keep the tween
    // alive through itself.
    std::weak_ptr<engine::Tween> self = tween;
    engine::ObjectRef<engine::Control> ref = control;
    tween->tween_method<float>(
              [=](float t) {
                  engine::Control* c = ref.get();
                  if (!c || !runs(c, serial)) {
                      if (auto me = self.lock()) me->kill();
                      return;
                  }
                  // At t = 0.5, a conceal from alpha 1 and scale 1 stands at alpha 0.5 and scale
                  // 0.99.
                  set_alpha(c, from_alpha + (to_alpha - from_alpha) * t);
                  c->set_scale(from_scale + (engine::Vector2{to_scale, to_scale} - from_scale) * t);
              },
              0.0f, 1.0f, duration)
        .set_trans(engine::TransitionType::QUINT)
        .set_ease(engine::EaseType::OUT);
    tween->tween_callback([ref, serial, at_end = std::move(at_end), done = std::move(done)] {
        engine::Control* c = ref.get();
        if (!c || !runs(c, serial)) return;
        // Cleared before the callbacks, so a new motion started from `done` keeps its own number.
        c->remove_meta(META_TWEEN);
        if (at_end) at_end(c);
        if (done) done();
    });
}

void WindowMotion::reveal(engine::Control* control, bool instant, std::function<void()> done) {
    if (!control) return;
    const bool was_closing = window_docking::is_closing(control);
    _stop(control);
    // The stopped conceal will not reach its end step, which would have cleared this mark, so it
    // is cleared here.
    if (was_closing) window_docking::mark_closing(control, false);
    control->show();
    window_docking::schedule_opened(control);
    window_docking::place_opened(control);
    control->set_pivot_offset(control->get_size() * 0.5f);
    if (instant) {
        set_alpha(control, 1.0f);
        control->set_scale({1, 1});
        if (done) done();
        return;
    }
    // Only a window that is practically invisible starts from the small scale; one caught at alpha
    // 0.4 goes on from where it is.
    if (control->get_modulate().a <= 0.01f) {
        set_alpha(control, 0.0f);
        control->set_scale({ENTER_SCALE, ENTER_SCALE});
    }
    _animate(control, 1.0f, 1.0f, ENTER_DURATION, nullptr, std::move(done));
}

void WindowMotion::conceal(engine::Control* control, bool instant, std::function<void()> done) {
    if (!control) return;
    _stop(control);
    window_docking::mark_closing(control, true);
    if (instant) {
        control->hide();
        // The same alpha and scale an animated conceal ends with, so the next reveal fades in
        // alike after either.
        set_alpha(control, 0.0f);
        control->set_scale({ENTER_SCALE, ENTER_SCALE});
        window_docking::mark_closing(control, false);
        if (done) done();
        return;
    }
    control->set_pivot_offset(control->get_size() * 0.5f);
    _animate(control, 0.0f, ENTER_SCALE, EXIT_DURATION,
             [](engine::Control* c) {
                 c->hide();
                 window_docking::mark_closing(c, false);
             },
             std::move(done));
}

}  // namespace game
