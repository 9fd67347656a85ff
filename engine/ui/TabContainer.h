/*
 * Declares a container whose pages are ordinary children and whose tab strip is one more child.
 * The current index is stored in the bar alone, and the calls about it are passed on there.
 */
#pragma once
// Pages with a tab strip above them: each child control is one page (titled
// by its name unless given a title); only the current page shows.

#include "engine/ui/Container.h"
#include "engine/ui/TabBar.h"

namespace engine {

class TabContainer : public Container {
public:
    explicit TabContainer(std::string name = "");

    // A title set directly on this bar lasts until the next sync, which writes the page's stored
    // title or name over it.
    [[nodiscard]] TabBar* get_tab_bar() const { return _bar; }
    [[nodiscard]] int get_tab_count() const;
    void set_current_tab(int index);
    [[nodiscard]] int get_current_tab() const { return _bar->get_current_tab(); }
    [[nodiscard]] Control* get_current_tab_control() const;
    [[nodiscard]] Control* get_tab_control(int index) const;
    [[nodiscard]] int get_tab_idx_from_control(const Control* page) const;
    void set_tab_title(int index, std::string title);
    [[nodiscard]] std::string get_tab_title(int index) const { return _bar->get_tab_title(index); }
    void set_tab_disabled(int index, bool disabled) { _bar->set_tab_disabled(index, disabled); }
    void set_tab_hidden(int index, bool hidden) { _bar->set_tab_hidden(index, hidden); }
    void set_tabs_visible(bool visible);

    Signal<int> tab_changed;
    Signal<int> tab_selected;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TabContainer"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
    void _on_child_order_changed() override;

private:
    [[nodiscard]] std::vector<Control*> _pages() const;
    void _sync_tabs();
    void _show_current();
    // Borrowed from the child list, and null until the constructor has added the bar.
    TabBar* _bar = nullptr;
    bool _tabs_visible = true;
    // Set while this class changes the bar or the child order itself, to stop the handlers from
    // reacting to that.
    bool _syncing = false;
};

}  // namespace engine
