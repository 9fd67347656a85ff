#pragma once
// A stand-in for looking at the map objects among characters before the real
// characters exist: a character that walks back and forth between two cells.
// Used by the map test scene and the object benchmark.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/SpriteFrames.h"
#include "src/entities/entity.h"

namespace game {

class StandInWalker : public Entity {
public:
    static constexpr double STEP_SECONDS = 0.45;

    // Walks from `from` toward `to` one cell a step and back, turning where collision blocks.
    StandInWalker(std::string name, engine::Vector2i from, engine::Vector2i to, int floor_z,
                  std::shared_ptr<engine::SpriteFrames> frames);
    // A two-frame walk of a small figure in the tint, both frames on one picture (walkers
    // sharing it draw together).
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> make_frames(const engine::Color& tint);

    void _process(double delta) override;
    // Starts over on this route (standing on `from`), as when placed anew.
    void set_route(engine::Vector2i from, engine::Vector2i to);
    [[nodiscard]] engine::Vector2i cell() const { return _cell; }

    // Cells the walker may step onto besides those without collision; unset: any.
    std::function<bool(engine::Vector2i cell, int floor_z)> can_enter;

private:
    void _next_step();

    engine::Vector2i _ends[2];
    int _heading = 1;  // toward _ends[1]
    engine::Vector2i _cell;
    engine::Vector2 _start;
    double _progress = 1.0;
};

}  // namespace game
