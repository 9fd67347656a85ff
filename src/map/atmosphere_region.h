#pragma once
// One overlay rectangle of the map atmosphere: a quad over its cells whose shader
// reads the cell coverage through texture coordinates 0..1. It never takes the mouse.
// Given its coverage picture it draws only over the covered cells and their neighbours,
// so an overlay of a few roofs does not shade every pixel of the view for nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class Image;
}

namespace game {

class AtmosphereRegion : public engine::Control {
public:
    explicit AtmosphereRegion(std::string name);

    // The coverage picture (one texel per cell, spread over the region) whose zero texels draw
    // nothing: the region then draws only where it can show.
    void set_cover(const engine::Image& coverage);
    // The texels with coverage, grown by one texel each way (the picture is read filtered, so
    // a pixel beside a covered texel may take some of it), as rectangles in texels.
    [[nodiscard]] static std::vector<engine::Rect2i> covered_rects(const engine::Image& coverage);
    [[nodiscard]] const std::vector<engine::Rect2i>& cover_rects() const { return _rects; }
    // Of those texels, only the ones inside `view` (texels) that `shows` lets through are drawn,
    // until called again or show_all(): a region larger than the view, or shading nothing in
    // places, costs only where it can show. Redrawn only when what is drawn changes.
    void show_only(const engine::Rect2i& view, const std::function<bool(engine::Vector2i)>& shows);
    // What a `shows` reads besides the texel: where the region lies in the world, the shift its
    // shader reads the picture by, and that picture. Asked again with the same view and the same
    // inputs, the last answers stand and no texel is looked at (the cloud shadows ask every frame,
    // and their view and drift stay for many frames at a time).
    struct ShowsInputs {
        engine::Vector2 origin;
        engine::Vector2 drift;
        const void* picture = nullptr;
        bool operator==(const ShowsInputs&) const = default;
    };
    void show_only(const engine::Rect2i& view, const ShowsInputs& inputs,
                   const std::function<bool(engine::Vector2i)>& shows);
    void show_all();
    [[nodiscard]] const std::vector<engine::Rect2i>& drawn_rects() const { return _shown ? _drawn : _rects; }

protected:
    void _draw() override;

private:
    // The rectangles of a grid of texels (row runs, each lengthened down while the row below repeats it).
    [[nodiscard]] static std::vector<engine::Rect2i> rects_of(const std::vector<char>& grid, int w, int h);

    std::vector<engine::Rect2i> _rects;
    std::vector<char> _grown;  // the covered texels and their neighbours, row by row
    std::vector<engine::Rect2i> _drawn;
    bool _shown = false;  // only `_drawn` is drawn
    // The view and inputs `_drawn` was last found for (while `_shown`: a new cover or a show_all
    // ends it); none after a show_only without inputs.
    bool _asked = false;
    engine::Rect2i _asked_view;
    ShowsInputs _asked_inputs;
    engine::Vector2i _texels;  // the coverage picture's size; 0: no picture, the whole quad is drawn
};

}  // namespace game
