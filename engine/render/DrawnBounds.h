#pragma once
// The rectangle an item drew its one picture in, as its cull rectangle (CanvasItem::get_cull_rect):
// known only while its commands are the ones recorded then, so a later redraw that did not note
// it, or a command added beside it (the `draw` signal, a subclass), makes the bounds unknown.

#include <cstdint>
#include <optional>

#include "engine/core/Rect2.h"
#include "engine/render/CanvasItem.h"

namespace engine {

class DrawnBounds {
public:
    // Called from the item's `_draw`, with the rectangle its one command covers.
    void note(const CanvasItem& item, const Rect2& rect) {
        _rect = rect;
        _version = item.get_draw_version() + 1;  // the version the recording in progress will have
    }
    [[nodiscard]] std::optional<Rect2> get(const CanvasItem& item) const {
        if (_version != item.get_draw_version() || item.get_draw_commands().size() != 1) return std::nullopt;
        return _rect;
    }

private:
    Rect2 _rect;
    std::uint64_t _version = 0;
};

}  // namespace engine
