// Keyboard focus traversal: Tab order is tree order inside the control's
// root (a window, a popup); arrows follow the neighbour paths, else the
// nearest focusable control in that direction.
#include <cmath>
#include <limits>

#include "engine/ui/Control.h"

namespace engine {
namespace {

const Control* scope_root(const Control* c) {
    while (c && !c->_is_gui_root()) c = c->get_parent_control();
    return c;
}

// Focusable controls of a scope in tree order (top-level children are scopes of their own).
void collect(const Control* c, std::vector<Control*>& out) {
    if (!c->is_visible()) return;
    if (c->is_focusable()) out.push_back(const_cast<Control*>(c));
    for (const auto& child : c->children()) {
        auto* cc = dynamic_cast<const Control*>(child.get());
        if (cc && !cc->is_set_as_top_level()) collect(cc, out);
    }
}

Control* resolve(const Control* from, const std::string& path) {
    if (path.empty()) return nullptr;
    auto* target = dynamic_cast<Control*>(from->get_node(path));
    return target && target->is_focusable() ? target : nullptr;
}

Control* step(const Control* from, int direction) {
    const Control* root = scope_root(from);
    if (!root) return nullptr;
    std::vector<Control*> order;
    collect(root, order);
    if (order.empty()) return nullptr;
    int index = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == from) index = static_cast<int>(i);
    const int n = static_cast<int>(order.size());
    if (index < 0) return direction > 0 ? order.front() : order.back();
    return order[static_cast<std::size_t>(((index + direction) % n + n) % n)];
}

}  // namespace

Control* Control::find_next_valid_focus() const {
    if (Control* c = resolve(this, _focus_next)) return c;
    return step(this, 1);
}

Control* Control::find_prev_valid_focus() const {
    if (Control* c = resolve(this, _focus_prev)) return c;
    return step(this, -1);
}

Control* Control::find_valid_focus_neighbor(Side side) const {
    if (Control* c = resolve(this, _focus_neighbor[side])) return c;
    const Control* root = scope_root(this);
    if (!root) return nullptr;
    std::vector<Control*> candidates;
    collect(root, candidates);
    static constexpr Vector2 DIRS[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const Vector2 dir = DIRS[side];
    const Rect2 mine = get_global_rect();
    const Vector2 from = mine.center();
    Control* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Control* c : candidates) {
        if (c == this) continue;
        const Rect2 r = c->get_global_rect();
        const Vector2 d = r.center() - from;
        const float along = d.dot(dir);
        if (along <= 0.5f) continue;
        const float across = std::fabs(d.cross(dir));
        // Straight ahead beats diagonal: the sideways distance weighs double.
        const float score = along + across * 2.0f;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

}  // namespace engine
