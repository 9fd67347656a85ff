/*
 * Runs the layout cycle shared by containers: changes to children ask for a sort, requests are
 * folded into one deferred call, and sort_now runs the subclass's _sort_children between two
 * signals. Child hooks also refresh the container's own minimum size, which carries the change up
 * to its parent.
 */
#include "engine/ui/Container.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/ControlKinds.h"
#include "engine/ui/Gui.h"

namespace engine {

Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::PASS); }

void Container::_enter_tree() {
    Control::_enter_tree();
    queue_sort();
}

void Container::queue_sort() {
    // Requests outside a tree are dropped; _enter_tree makes a new one.
    if (_sort_queued || !is_inside_tree()) return;
    _sort_queued = true;
    ObjectRef<Container> self(this);
    CallQueue::main().push([self] {
        if (Container* c = self.get()) c->sort_now();
    });
}

void Container::sort_now() {
    // Cleared before the layout, so a request made while sorting queues another pass.
    _sort_queued = false;
    if (!is_inside_tree()) return;
    pre_sort_children.emit();
    _sort_children();
    sort_children.emit();
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    if (!child || child->get_parent() != this) return;
    const Vector2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    const int h = child->get_h_size_flags();
    const int v = child->get_v_size_flags();
    // Without SIZE_FILL the child takes its minimum width, at most that of the slot. A minimum of
    // 40 in a slot of 100 moves it by 60 for END and 30 for CENTER; SIZE_EXPAND alone leaves it at
    // the beginning.
    if (!(h & SIZE_FILL)) {
        r.size.x = std::min(min.x, rect.size.x);
        if (h & SIZE_SHRINK_END) r.position.x += rect.size.x - r.size.x;
        else if (h & SIZE_SHRINK_CENTER) r.position.x += std::floor((rect.size.x - r.size.x) * 0.5f);
    }
    if (!(v & SIZE_FILL)) {
        r.size.y = std::min(min.y, rect.size.y);
        if (v & SIZE_SHRINK_END) r.position.y += rect.size.y - r.size.y;
        else if (v & SIZE_SHRINK_CENTER) r.position.y += std::floor((rect.size.y - r.size.y) * 0.5f);
    }
    // set_rect still enlarges the child if the slot is smaller than its minimum.
    child->set_rect(r);
}

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> out;
    out.reserve(children().size());
    // Measuring asks this for every container, many times while a panel enters: the tree's table of
    // control classes answers faster than a cast.
    const Gui* gui = get_gui();
    ControlKinds* kinds = gui ? &gui->control_kinds() : nullptr;
    for (const auto& node : children())
        if (Control* c = ControlKinds::as_control(kinds, *node); c && c->is_visible() && !c->is_set_as_top_level())
            out.push_back(c);
    return out;
}

void Container::_child_minimum_size_changed(Control* /*child*/) {
    update_minimum_size();
    queue_sort();
}

void Container::_child_visibility_changed(Control* /*child*/) {
    update_minimum_size();
    queue_sort();
}

void Container::_on_child_order_changed() {
    update_minimum_size();
    queue_sort();
}

}  // namespace engine
