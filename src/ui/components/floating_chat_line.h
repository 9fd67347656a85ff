#pragma once
// A chat line over the game view that the HUD's pool of five reuses: shown at full
// opacity, faded by the HUD, and flashed (a short grow and warm tint) when the same
// line repeats. A line at 0.001 opacity or less ignores the pointer, so a faded line
// never takes a click meant for the world.

#include <cstdint>

#include "src/ui/components/chat_line_view.h"

namespace game {

class FloatingChatLine : public ChatLineView {
public:
    static constexpr double FLASH_GROW_S = 0.1;
    static constexpr double FLASH_RETURN_S = 0.15;
    static constexpr float FLASH_SCALE = 1.2f;
    static constexpr engine::Color FLASH_TINT{1.25f, 1.2f, 0.85f, 1.0f};

    FloatingChatLine();

    void show_entry(const Value& new_entry) override;
    void set_floating_alpha(float alpha);
    [[nodiscard]] float floating_alpha() const { return _alpha; }

    // The repeat flash; a running one is left alone.
    void flash();
    void stop_flash();
    [[nodiscard]] bool is_flashing() const { return _flash_elapsed >= 0; }

    // The milliseconds clock when last shown or refreshed; signed: the peek sets it 8 s back,
    // which early in a run lies before the clock's start.
    std::int64_t shown_at = 0;

    void _process(double delta) override;

private:
    void _apply_flash();

    float _alpha = 1;
    double _flash_elapsed = -1;
};

}  // namespace game
