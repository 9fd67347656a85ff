#pragma once
// The staff window's item grants (ItemsSection): the server's item catalogue filtered by
// a search text, a player found by name, an amount within the item's stack size, and the
// grant's answer in amber, green or red.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class ItemList;
class Label;
class LineEdit;
class SpinBox;
}  // namespace engine

namespace game {

class PlayerSearchField;

class GmItemsTab : public engine::VBoxContainer {
public:
    static constexpr std::size_t MAX_CATALOGUE = 5000;

    explicit GmItemsTab(GmSend send);

    void attach_search(PlayerSearchField* search);
    void apply_texts();
    void set_catalogue(const engine::Value& ids);
    void rebuild();
    void choose_item(const std::string& id);
    void choose_player(std::int64_t id, const std::string& name);
    void give();
    void show_reply(const engine::Value& result);

    [[nodiscard]] const std::string& chosen_item() const { return _item; }
    [[nodiscard]] engine::LineEdit* item_search() const { return _item_search; }
    [[nodiscard]] engine::ItemList* item_list() const { return _item_list; }
    [[nodiscard]] engine::Label* selection_label() const { return _selection; }
    [[nodiscard]] engine::SpinBox* amount_field() const { return _amount; }
    [[nodiscard]] engine::Button* give_button() const { return _give; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }

private:
    void _after_choice();

    GmSend _send;
    std::vector<std::string> _ids;
    std::string _item;
    std::int64_t _player_id = 0;
    std::string _player_name;

    engine::LineEdit* _item_search = nullptr;
    engine::ItemList* _item_list = nullptr;
    engine::LineEdit* _player_search = nullptr;
    engine::ItemList* _player_list = nullptr;
    engine::Label* _selection = nullptr;
    engine::Label* _amount_label = nullptr;
    engine::SpinBox* _amount = nullptr;
    engine::Button* _give = nullptr;
    engine::Label* _result = nullptr;
};

}  // namespace game
