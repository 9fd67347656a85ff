#pragma once
// What the HUD's menu bar, hotkeys and cancel key ask of the windows it opens and
// closes (the status, equipment, party, character, community, premium, staff and
// tracker windows). A window offers the operations it has; every default says "not
// offered" (false, or no answer), and the HUD then leaves that window alone.

#include <optional>
#include <string>

namespace engine {
class Control;
}

namespace game {

class HudWindow {
public:
    // Opens or closes (`instant` skips the motion); false when not offered.
    virtual bool set_open(bool /*open*/, bool /*instant*/ = false) { return false; }
    // Open or not; empty when the window does not say (its visibility then counts).
    [[nodiscard]] virtual std::optional<bool> is_open() const { return std::nullopt; }
    [[nodiscard]] virtual bool is_collapsed() const { return false; }
    // Opens and refreshes its current page, or closes.
    virtual bool toggle_visibility() { return false; }
    virtual bool toggle_open() { return false; }
    virtual bool toggle() { return false; }
    virtual bool _on_open_pressed() { return false; }
    virtual bool _on_close_pressed() { return false; }
    // The container that holds its content (its visibility tells whether it is shown).
    [[nodiscard]] virtual engine::Control* body() const { return nullptr; }
    // The character window's pages.
    virtual bool open_to_tab(int /*tab_index*/) { return false; }
    [[nodiscard]] virtual int current_tab() const { return -1; }
    [[nodiscard]] virtual bool offers_open_to_quest() const { return false; }
    virtual bool open_to_quest(const std::string& /*quest_id*/) { return false; }
    // The profession chooser.
    virtual bool open_for_quest(const std::string& /*quest_id*/) { return false; }

protected:
    ~HudWindow() = default;
};

}  // namespace game
