#pragma once
// The staff window's teleport tab (TeleportSection): moves the staff member's own
// character to a cell of a map, to the next target the server picks, or to a target named
// by text, and summons another player; both kinds of answer share one result label.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class ItemList;
class Label;
class LineEdit;
class OptionButton;
class SpinBox;
}  // namespace engine

namespace game {

class PlayerSearchField;

class GmTeleportTab : public engine::VBoxContainer {
public:
    explicit GmTeleportTab(GmSend send);

    void attach_search(PlayerSearchField* search);
    void apply_texts();
    void on_language_changed();
    // At every open of the window: the own cell and floor, and the current map chosen.
    void fill_from_own_character();
    void set_maps(const engine::Value& maps);
    void teleport();
    void goto_next();
    void go_to();
    void summon();
    void show_teleport_reply(const engine::Value& result);
    void show_summon_reply(const engine::Value& result);

    [[nodiscard]] std::int64_t current_map_id() const;
    [[nodiscard]] std::int64_t selected_map_id() const;
    [[nodiscard]] engine::SpinBox* x_field() const { return _x; }
    [[nodiscard]] engine::SpinBox* y_field() const { return _y; }
    [[nodiscard]] engine::SpinBox* z_field() const { return _z; }
    [[nodiscard]] engine::OptionButton* map_option() const { return _map; }
    [[nodiscard]] engine::LineEdit* target_edit() const { return _target; }
    [[nodiscard]] engine::LineEdit* summon_search() const { return _summon_search; }
    [[nodiscard]] engine::Button* summon_button() const { return _summon; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }

private:
    void _choose_current_map();
    [[nodiscard]] std::string _target_text(const engine::Value& target) const;

    GmSend _send;
    engine::Value _last_teleport;  // null until one came
    std::int64_t _summon_id = 0;
    std::string _summon_name;

    engine::SpinBox* _x = nullptr;
    engine::SpinBox* _y = nullptr;
    engine::SpinBox* _z = nullptr;
    engine::Label* _coord_labels[3] = {};
    engine::Label* _map_label = nullptr;
    engine::OptionButton* _map = nullptr;
    engine::Button* _teleport = nullptr;
    engine::Button* _goto_next = nullptr;
    engine::Label* _target_label = nullptr;
    engine::LineEdit* _target = nullptr;
    engine::Button* _goto = nullptr;
    engine::Label* _result = nullptr;
    engine::Label* _summon_label = nullptr;
    engine::LineEdit* _summon_search = nullptr;
    engine::Button* _summon = nullptr;
    engine::ItemList* _summon_list = nullptr;
};

}  // namespace game
