#pragma once
// A missile flying in a straight line between two tiles: one picture of a 3 x 3
// sheet whose cells point the eight ways, chosen by the direction of flight. The
// router pools these; a flight ends by itself and says so once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/render/Sprite2D.h"

namespace engine {
class Tween;
}

namespace game {

class Projectile : public engine::Sprite2D {
public:
    static constexpr int TILE_SIZE = 32;
    static constexpr int SHEET_COLS = 3;
    // The sheet cell of each sector, clockwise from north: each picture sits in
    // the cell that lies that way from the centre (the centre cell is never shown).
    static constexpr int DIRECTION_FRAMES[8] = {1, 2, 5, 8, 7, 6, 3, 0};
    static constexpr std::string_view FOLDER = "assets/projectiles";
    // Pictures kept for the process run, and ids warned about; ids past these are outside noise.
    static constexpr std::size_t MAX_CACHED_PICTURES = 256;
    static constexpr std::size_t MAX_WARNED_IDS = 256;

    Projectile();
    ~Projectile() override;

    // Starts a flight from tile to tile on a floor; false when nothing flies.
    bool launch(const std::string& projectile_id, engine::Vector2i from_tile, engine::Vector2i to_tile,
                std::int64_t tile_z, std::int64_t duration_ms);
    // Stops a running flight without a signal.
    void cancel_flight();
    [[nodiscard]] bool in_flight() const;

    [[nodiscard]] static int _frame_for(engine::Vector2 delta);
    // The packaged sheet of an id: a safe name that resolves inside FOLDER, loaded once; null otherwise.
    [[nodiscard]] static engine::TextureRef picture_for(const std::string& projectile_id);

    engine::Signal<Projectile*> flight_finished;

private:
    std::shared_ptr<engine::Tween> _flight;
};

}  // namespace game
