#pragma once
// A textured rectangle: the whole texture, a region of it, or one cell of a
// frame grid; centred or from its top-left, offset and flipped.

#include <memory>

#include "engine/render/DrawnBounds.h"
#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite2D : public Node2D {
public:
    explicit Sprite2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_texture(TextureRef texture);
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    void set_centered(bool centered);
    [[nodiscard]] bool is_centered() const { return _centered; }
    void set_offset(Vector2 offset);
    [[nodiscard]] Vector2 get_offset() const { return _offset; }
    void set_flip_h(bool flip);
    [[nodiscard]] bool is_flipped_h() const { return _flip_h; }
    void set_flip_v(bool flip);
    [[nodiscard]] bool is_flipped_v() const { return _flip_v; }

    void set_region_enabled(bool enabled);
    [[nodiscard]] bool is_region_enabled() const { return _region_enabled; }
    void set_region_rect(const Rect2& rect);
    [[nodiscard]] Rect2 get_region_rect() const { return _region_rect; }

    // Frame grid over the texture (or region): hframes x vframes cells.
    void set_hframes(int count);
    [[nodiscard]] int get_hframes() const { return _hframes; }
    void set_vframes(int count);
    [[nodiscard]] int get_vframes() const { return _vframes; }
    // Frame index, row-major; clamped to the grid.
    void set_frame(int frame);
    [[nodiscard]] int get_frame() const { return _frame; }
    void set_frame_coords(Vector2i coords);
    [[nodiscard]] Vector2i get_frame_coords() const { return {_frame % _hframes, _frame / _hframes}; }

    // The drawn rectangle in local space.
    [[nodiscard]] Rect2 get_rect() const;
    // The texture pixels shown (region and frame applied).
    [[nodiscard]] Rect2 get_source_rect() const;

    void _draw() override;
    // The drawn rectangle: a view it does not reach skips the sprite.
    [[nodiscard]] std::optional<Rect2> get_cull_rect() const override { return _drawn.get(*this); }

    Signal<> texture_changed;
    Signal<> frame_changed;

private:
    TextureRef _texture;
    Vector2 _offset;
    Rect2 _region_rect;
    int _hframes = 1;
    int _vframes = 1;
    int _frame = 0;
    bool _centered = true;
    bool _flip_h = false;
    bool _flip_v = false;
    DrawnBounds _drawn;
    bool _region_enabled = false;
};

}  // namespace engine
