#pragma once
// How high the sun's march from each part of the height picture can still meet a caster:
// a coarse grid over the picture, each cell holding the top of every twin that a ray
// starting in it can read. The march stops once its ray has risen past that top, where
// no later step could shade. Heights are kept rounded up, in steps of UNIT. Each cell also
// holds the first and last step at which its march can meet a caster at all, so open ground
// before and after the casters a ray passes is not read.

#include <cstdint>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"

namespace game {

class ShadowReach {
public:
    static constexpr int CELL = 16;        // picture pixels a side
    static constexpr float UNIT = 4.0f;    // height a stored level stands for
    static constexpr float SLACK = 1.01f;  // an 8-bit height reads back up to one level (512 / 255 / 2) above it

    // Starts a grid over a picture of this size, every cell at height 0.
    void begin(engine::Vector2i picture);
    // A caster drawn over `box` (picture pixels) no higher than `top`.
    void raise(engine::Rect2 box, float top);
    // A caster that may be drawn anywhere.
    void raise_all(float top);
    // Gives each cell the top of every cell a ray from it reaches: rays leave any point of
    // the cell along -`ray` (the whole march's length, picture pixels) and read one pixel
    // about each point they pass.
    // With `steps`, also each cell's first and last of that many equal steps along the same
    // ray (step i rises i × `rise`) that can read a caster above its rise, from the tops where
    // they stand: for the cells `marched` covers (picture pixels the march starts from; an
    // empty box: all of them), while the others keep every step.
    void spread(engine::Vector2 ray, int steps = 0, float rise = 0.0f, engine::Rect2 marched = {});

    [[nodiscard]] engine::Vector2i cells() const { return _cells; }
    // The height a cell's march need not rise past, rounded up to a whole UNIT.
    [[nodiscard]] float top(engine::Vector2i cell) const;
    // The steps of a march from this cell that can shade: none when first > last. All of
    // them until spread is given steps.
    [[nodiscard]] int first_step(engine::Vector2i cell) const;
    [[nodiscard]] int last_step(engine::Vector2i cell) const;
    // One cell a pixel, its level in red (height = level × UNIT), its first step in green and
    // its last in blue.
    [[nodiscard]] engine::Image picture() const;

private:
    [[nodiscard]] std::uint8_t& _at(int x, int y) { return _levels[static_cast<std::size_t>(y * _cells.x + x)]; }
    engine::Vector2i _cells;
    std::vector<std::uint8_t> _levels;
    std::vector<std::uint8_t> _scratch;
    std::vector<std::uint8_t> _work;
    std::vector<std::uint8_t> _first;
    std::vector<std::uint8_t> _last;
    std::vector<std::uint8_t> _raw;      // the tops before the spread
    std::vector<std::uint8_t> _pad;      // and padded with the grid's edges
    std::vector<std::uint8_t> _rows[2];  // tops of 2 or 3 cells along a row, see _bound_steps
    std::vector<std::uint8_t> _wide[4];  // tops of 2 or 3 cells a side
    // Where step i's read falls, as cells from the marching one: from (lo_x, lo_y), span_x by span_y.
    struct StepReads {
        int lo_x, lo_y, span_x, span_y;
    };
    std::vector<StepReads> _step_reads;
    void _bound_steps(engine::Vector2 ray, int steps, float rise, engine::Rect2 marched);
};

}  // namespace game
