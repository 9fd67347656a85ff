#pragma once
// The game scene's camera, a child of the local character: it sets how large a tile
// is on the screen from the zoom step (how many tiles the shorter side shows, 5 to
// 13, never more than 35 x 23 tiles), quantised to whole screen pixels, and snaps
// its own placement every frame so tile edges and texels stay still while the
// followed character glides. The wheel steps the zoom.

#include <string_view>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Camera2D.h"

namespace game {

class GameCamera : public engine::Camera2D {
public:
    static constexpr std::string_view NODE_NAME = "GameCamera";
    static constexpr int TILE_SIZE = 32;
    static constexpr int AOI_TILES_X = 35;
    static constexpr int AOI_TILES_Y = 23;
    static constexpr int PRIORITY = 100;

    GameCamera();

    // The part of the screen, in canvas units, where the world is seen; shared by
    // every camera (the touch layout sets it). Empty: the whole view.
    static inline engine::Rect2 view_rect{};

    void change_zoom_level(int delta);
    void update_camera_zoom();
    [[nodiscard]] float screen_scale() const;
    [[nodiscard]] float tile_screen_size(engine::Vector2 viewport_size, float scale) const;
    [[nodiscard]] float zoom_for_viewport(engine::Vector2 viewport_size, float scale) const;
    [[nodiscard]] engine::Rect2 visible_world_rect() const;
    void snap_to_screen_pixels();

    int visible_tiles = 13;
    int min_visible_tiles = 5;
    int max_visible_tiles = 13;

    void _enter_tree() override;
    void _process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;
};

}  // namespace game
