#pragma once
// One character of the account on the character-select screen: name, level,
// creation date and a still picture in its outfit and colours, standing and
// facing down. A press selects, the delete button asks for deletion; the card
// only reports, the screen decides.

#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class Button;
class Label;
class TextureRect;
}  // namespace engine

namespace game {

class PlayerPanel : public engine::PanelContainer {
public:
    using Value = engine::Value;
    static constexpr std::string_view SCENE = "scenes/ui/components/PlayerPanel";
    static constexpr float AVATAR_SIZE = 64.0f;

    PlayerPanel();

    void setup_player(const Value& data);
    void set_deletable(bool deletable);
    void set_selected(bool selected);
    [[nodiscard]] const Value& get_player_data() const { return player_data; }
    [[nodiscard]] bool is_selected() const { return _selected; }
    // How many pictures this card has drawn (each is drawn once per look).
    [[nodiscard]] int avatar_renders() const { return _avatar_renders; }
    [[nodiscard]] bool shows_avatar() const;

    engine::Signal<const Value&> player_selected;
    engine::Signal<const Value&> player_deleted;

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _draw_avatar();

    Value player_data = Value::object();
    bool _selected = false;
    int _avatar_renders = 0;
    engine::Label* _name = nullptr;
    engine::Label* _level = nullptr;
    engine::Label* _created = nullptr;
    engine::Label* _placeholder = nullptr;
    engine::TextureRect* _avatar = nullptr;
    engine::Button* _delete = nullptr;
};

}  // namespace game
