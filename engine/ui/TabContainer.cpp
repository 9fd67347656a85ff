/*
 * Keeps a tab bar and a set of child pages in step. The child list decides which pages exist and
 * in what order, while the bar holds the current index. Changes to the children run through
 * _sync_tabs, which rebuilds the bar's titles; changes in the bar come back through its signals
 * and end in _show_current. The _syncing flag marks updates made by this class itself, so that one
 * direction does not set off the other.
 */
#include "engine/ui/TabContainer.h"

#include <algorithm>

namespace engine {

TabContainer::TabContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    _bar = add_new<TabBar>("_tab_bar");
    _bar->tab_changed.connect(this, [this](int i) {
        // While _sync_tabs edits the bar, its changes are not passed on as tab changes; _sync_tabs
        // shows the right page itself when done.
        if (_syncing) return;
        _show_current();
        tab_changed.emit(i);
    });
    _bar->tab_selected.connect(this, [this](int i) { tab_selected.emit(i); });
    // Tabs dragged into another order take their pages along.
    _bar->tab_moved.connect(this, [this](int from, int to) {
        const auto pages = _pages();
        if (from < 0 || to < 0 || from >= static_cast<int>(pages.size()) || to >= static_cast<int>(pages.size())) return;
        _syncing = true;
        // Page positions differ from child positions because the bar is a child too, so the target
        // page's own child index is used. With the bar at child 0 and pages at 1 to 3, moving tab
        // 0 to 2 passes child index 3.
        move_child(pages[static_cast<std::size_t>(from)], pages[static_cast<std::size_t>(to)]->get_index());
        _syncing = false;
        _show_current();
    });
}

// Built anew from the children on each call, so it can't go stale. The pointers are borrowed; the
// child list owns the controls.
std::vector<Control*> TabContainer::_pages() const {
    std::vector<Control*> out;
    for (const auto& child : children())
        if (auto* c = dynamic_cast<Control*>(child.get()); c && c != _bar && !c->is_set_as_top_level()) out.push_back(c);
    return out;
}

int TabContainer::get_tab_count() const { return static_cast<int>(_pages().size()); }

Control* TabContainer::get_tab_control(int index) const {
    const auto pages = _pages();
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(index)] : nullptr;
}

Control* TabContainer::get_current_tab_control() const { return get_tab_control(get_current_tab()); }

int TabContainer::get_tab_idx_from_control(const Control* page) const {
    const auto pages = _pages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page) return static_cast<int>(i);
    return -1;
}

void TabContainer::set_current_tab(int index) { _bar->set_current_tab(index); }

void TabContainer::set_tab_title(int index, std::string title) {
    // The title is also kept on the page, where _sync_tabs reads it again; set on the bar alone,
    // it would be lost at the next sync. The copy must come before the move below.
    if (Control* page = get_tab_control(index)) page->set_meta("tab_title", Value(title));
    _bar->set_tab_title(index, std::move(title));
}

void TabContainer::set_tabs_visible(bool visible) {
    _tabs_visible = visible;
    _bar->set_visible(visible);
    update_minimum_size();
    queue_sort();
}

void TabContainer::_on_child_order_changed() {
    Container::_on_child_order_changed();
    if (!_syncing) _sync_tabs();
}

void TabContainer::_sync_tabs() {
    // The bar is a child itself, so a child-order notice raised while the constructor adds it
    // would arrive with _bar still null.
    if (!_bar) return;
    const auto pages = _pages();
    // Read before tabs are removed, since that can change the bar's index. An index of 4 with
    // three pages becomes 2, and -1 becomes 0; the inner max keeps the upper bound from dropping
    // below the lower one when there are no pages.
    const int current = std::clamp(_bar->get_current_tab(), 0, std::max(0, static_cast<int>(pages.size()) - 1));
    _syncing = true;
    while (_bar->get_tab_count() > static_cast<int>(pages.size())) _bar->remove_tab(_bar->get_tab_count() - 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Value& meta = pages[i]->get_meta("tab_title");
        std::string title = meta.is_string() ? meta.get<std::string>() : pages[i]->get_name();
        if (static_cast<int>(i) < _bar->get_tab_count()) _bar->set_tab_title(static_cast<int>(i), std::move(title));
        else _bar->add_tab(std::move(title));
    }
    if (!pages.empty()) _bar->set_current_tab(current);
    _syncing = false;
    _show_current();
}

void TabContainer::_show_current() {
    const auto pages = _pages();
    const int current = _bar->get_current_tab();
    // With a current index of -1 this hides every page. The sort that follows is needed because
    // _sort_children places visible pages only.
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->set_visible(static_cast<int>(i) == current);
    queue_sort();
}

Vector2 TabContainer::_get_minimum_size() const {
    Vector2 page;
    // Hidden pages count too, so switching tabs does not change the minimum size. Pages of 100x50
    // and 80x120 need 100x120 before the panel's margins and the bar's height are added.
    for (Control* c : _pages()) {
        const Vector2 m = c->get_combined_minimum_size();
        page = {std::max(page.x, m.x), std::max(page.y, m.y)};
    }
    page += get_theme_stylebox("panel")->get_minimum_size();
    if (_tabs_visible) {
        const Vector2 bar = _bar->get_combined_minimum_size();
        page = {std::max(page.x, bar.x), page.y + bar.y};
    }
    return page;
}

void TabContainer::_sort_children() {
    const Vector2 size = get_size();
    const float bar_h = _tabs_visible ? _bar->get_combined_minimum_size().y : 0.0f;
    if (_tabs_visible) _bar->set_rect({0, 0, size.x, bar_h});
    const Rect2 area = get_theme_stylebox("panel")->content_rect({0, bar_h, size.x, size.y - bar_h});
    for (Control* c : _pages())
        if (c->is_visible()) fit_child_in_rect(c, area);
}

void TabContainer::_draw() {
    const float bar_h = _tabs_visible ? _bar->get_combined_minimum_size().y : 0.0f;
    // Uses the same bar height as _sort_children, so the panel's frame surrounds the area the
    // pages are fitted into.
    get_theme_stylebox("panel")->draw(*this, {0, bar_h, get_size().x, get_size().y - bar_h});
}

}  // namespace engine
