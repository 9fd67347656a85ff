#pragma once
// One card of the notice board's grids: a framed column (background, a 1 px border,
// rounded corners, inner margins). A clickable card shows the pointing hand, lights its
// border while the pointer is over it and runs its action on a left press, which it
// consumes; a card that is not clickable does none of that.

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/PanelContainer.h"

namespace engine {
class StyleBoxFlat;
class VBoxContainer;
}  // namespace engine

namespace game {

class NoticeBoardCard : public engine::PanelContainer {
public:
    NoticeBoardCard(std::string name, float min_height);

    // Null or empty: not clickable.
    void set_action(std::function<void()> action);
    [[nodiscard]] bool is_clickable() const { return static_cast<bool>(_action); }
    [[nodiscard]] bool is_lit() const { return _lit; }
    // The column the card's lines go in (gap 2, ignoring the pointer).
    [[nodiscard]] engine::VBoxContainer* column() const { return _column; }

    void _gui_input(engine::InputEvent& event) override;

private:
    void _light(bool lit);

    std::function<void()> _action;
    std::shared_ptr<engine::StyleBoxFlat> _box;
    engine::VBoxContainer* _column = nullptr;
    bool _lit = false;
};

}  // namespace game
