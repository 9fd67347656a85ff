#pragma once
// What a game scene offers to be built under the character-select screen:
// it is told before entering the tree that the entry is staged, reports how
// far the first chunks have streamed, when the map around the character is
// built, and when the entry is finished (movement on, the world on screen).
// A scene without it is entered by a plain scene change.

#include "engine/core/Signal.h"

namespace game {

class StagedEntryScene {
public:
    virtual ~StagedEntryScene() = default;
    virtual void set_staged_entry(bool staged) = 0;
    [[nodiscard]] virtual engine::Signal<float>& entry_progressed_signal() = 0;
    [[nodiscard]] virtual engine::Signal<>& entry_map_built_signal() = 0;
    [[nodiscard]] virtual engine::Signal<>& entry_finished_signal() = 0;
};

}  // namespace game
