/*
 * Positions overlays from the current size of their parent and the utility buttons beside them. An
 * overlay registers with watch_utilities(); its callback can then take a top from
 * below_utilities() and hand it to center(). The measuring functions look their nodes up afresh on
 * each call, while watch_utilities() looks them up once.
 */
#include "src/ui/hud/top_hud_layout.h"

#include <algorithm>
#include <utility>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"

namespace game::top_hud_layout {

using engine::Control;

namespace {

Control* utilities_of(const Control* control) {
    const Control* parent = control ? control->get_parent_control() : nullptr;
    return parent ? parent->get_node_as<Control>("UtilityContainer") : nullptr;
}

engine::Vector2 viewport_size(const Control* control) {
    const engine::Viewport* view = control ? engine::Viewport::of_tree(control->get_tree()) : nullptr;
    return view ? view->get_visible_rect().size : engine::Vector2{};
}

}  // namespace

float canvas_width(const Control* control) {
    if (const Control* parent = control ? control->get_parent_control() : nullptr) return parent->get_size().x;
    return viewport_size(control).x;
}

float canvas_height(const Control* control) {
    if (const Control* parent = control ? control->get_parent_control() : nullptr) return parent->get_size().y;
    return viewport_size(control).y;
}

void watch_utilities(Control* control, std::function<void()> callback) {
    if (!control) return;
    // One deferred run however many changes come in one frame.
    auto pending = std::make_shared<bool>(false);
    // The overlay may be destroyed between a signal and the deferred run, so both steps test this
    // reference before using it.
    const engine::ObjectRef<Control> self(control);
    auto later = [self, pending, callback = std::move(callback)] {
        if (!self || *pending) return;
        engine::SceneTree* tree = self->get_tree();
        if (!tree) return callback();
        *pending = true;
        // The flag is cleared before the callback, so a change that the callback makes can
        // schedule another run.
        tree->call_deferred([self, pending, callback] {
            *pending = false;
            if (self) callback();
        });
    };
    if (Control* parent = control->get_parent_control()) parent->resized.connect(control, later);
    else if (engine::Viewport* view = engine::Viewport::of_tree(control->get_tree())) view->size_changed.connect(control, later);
    // Nodes are looked up once here: a UtilityContainer or button added later is not watched.
    Control* utilities = utilities_of(control);
    if (!utilities) return;
    for (Control* watched : {utilities, utilities->get_node_as<Control>("HamburgerButton"),
                             utilities->get_node_as<Control>("MenuWrapper")}) {
        if (!watched) continue;
        watched->visibility_changed.connect(control, later);
        watched->item_rect_changed.connect(control, later);
    }
}

float bottom_in_parent(const Control* control, const Control* other) {
    if (!other) return 0.0f;
    const engine::Rect2 rect = other->get_global_rect();
    const engine::Vector2 bottom_left{rect.position.x, rect.position.y + rect.size.y};
    const Control* parent = control ? control->get_parent_control() : nullptr;
    if (!parent) return bottom_left.y;
    // Global coordinates go back through the parent's inverse transform. With an unscaled parent
    // at y 100, a bottom edge at 160 gives 60.
    return parent->get_global_transform().affine_inverse().xform(bottom_left).y;
}

float below_utilities(const Control* control) {
    const Control* utilities = utilities_of(control);
    if (!utilities) return FALLBACK_TOP;
    // SIDE_MARGIN is the floor when the buttons are hidden. A visible hamburger button ending at
    // 60 gives max(16, 60 + 8) = 68.
    float bottom = SIDE_MARGIN;
    const auto* hamburger = utilities->get_node_as<Control>("HamburgerButton");
    const auto* wrapper = utilities->get_node_as<Control>("MenuWrapper");
    if (!hamburger && !wrapper)
        return utilities->is_visible_in_tree() ? bottom_in_parent(control, utilities) + GAP : SIDE_MARGIN;
    for (const Control* part : {hamburger, wrapper})
        if (part && part->is_visible_in_tree()) bottom = std::max(bottom, bottom_in_parent(control, part) + GAP);
    return bottom;
}

void center(Control* control, float desired_width, float top) {
    if (!control) return;
    // On a canvas 400 wide, a wish for 500 becomes min(500, 368) = 368, with offsets of -184 and
    // 184 around the middle.
    const float width = std::min(desired_width, std::max(0.0f, canvas_width(control) - 2.0f * SIDE_MARGIN));
    for (engine::Side side : {engine::SIDE_LEFT, engine::SIDE_RIGHT}) control->set_anchor(side, 0.5f);
    for (engine::Side side : {engine::SIDE_TOP, engine::SIDE_BOTTOM}) control->set_anchor(side, 0.0f);
    control->set_v_grow_direction(Control::GrowDirection::END);
    control->set_offset(engine::SIDE_LEFT, -width / 2.0f);
    control->set_offset(engine::SIDE_RIGHT, width / 2.0f);
    // Equal top and bottom offsets leave the height to the control's minimum size, which extends
    // down from `top`.
    control->set_offset(engine::SIDE_TOP, top);
    control->set_offset(engine::SIDE_BOTTOM, top);
}

}  // namespace game::top_hud_layout
