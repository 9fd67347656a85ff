#pragma once
// A stand-in for a HUD window the menu bar and the hotkeys open and close (the
// character, community, premium, staff and tracker windows): it offers the
// window operations, shows or hides itself, and records every set_open call.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Control.h"
#include "src/ui/hud/hud_window.h"

namespace hud_test {

class FakeWindow : public engine::Control, public game::HudWindow {
public:
    explicit FakeWindow(std::string name) : engine::Control(std::move(name)) { hide(); }

    bool set_open(bool open, bool instant = false) override {
        calls.emplace_back(open, instant);
        set_visible(open);
        return true;
    }
    [[nodiscard]] std::optional<bool> is_open() const override { return is_visible(); }
    bool toggle_visibility() override { return set_open(!is_visible()); }
    bool toggle_open() override {
        ++toggles;
        return set_open(!is_visible());
    }
    bool open_to_tab(int tab_index) override {
        tab = tab_index;
        return set_open(true);
    }
    [[nodiscard]] int current_tab() const override { return tab; }
    [[nodiscard]] bool offers_open_to_quest() const override { return true; }
    bool open_to_quest(const std::string& quest_id) override {
        quests_opened.push_back(quest_id);
        return set_open(true);
    }
    bool open_for_quest(const std::string& quest_id) override {
        quests_opened.push_back(quest_id);
        return set_open(true);
    }

    std::vector<std::pair<bool, bool>> calls;  // (open, instant)
    int toggles = 0;
    int tab = 0;
    std::vector<std::string> quests_opened;
};

// Puts a stand-in under `parent` in place of the real window of that name, when the HUD has one.
inline FakeWindow* stand_in(engine::Node* parent, const std::string& name) {
    if (engine::Node* real = parent->get_node(name)) (void)parent->remove_child(real);
    return static_cast<FakeWindow*>(parent->add_child(std::make_unique<FakeWindow>(name)));
}

}  // namespace hud_test
