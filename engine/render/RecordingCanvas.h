#pragma once
// The draw order of a view, without any GPU: which items are drawn, in which
// order, with which final transform, colour, material and filter. The GL
// renderer consumes this list; tests read it (and every recorded command with
// its parameters) to check drawing with no window.
//
// Order: canvases by layer number (the default canvas is 0; ties in tree
// order); within a canvas, items by effective z index, ties by tree order; an
// item's own drawing comes before its children's, except children drawn behind
// their parent; children of a y-sorted item are ordered by their y position.
// Hidden items, items outside the view's visibility layers and their subtrees
// are left out; so are items that draw nothing themselves (their children are not).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Transform2D.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/NodeKinds.h"

namespace engine {

class Viewport;
class Material;

struct DrawItem {
    const CanvasItem* item = nullptr;
    Transform2D transform;  // item space to view pixels
    Transform2D local;      // item space to its canvas (`transform` without the canvas's own)
    Transform2D canvas;     // the canvas's transform to view pixels (camera or layer)
    Color modulate;         // inherited modulate x self modulate x canvas modulate
    int z = 0;
    int layer = 0;
    const Material* material = nullptr;
    TextureFilter filter = TextureFilter::LINEAR;  // never PARENT_NODE
    bool clipped = false;  // drawing is cut to `clip` (view pixels)
    Rect2 clip;
    // The canvas tint already in `modulate`, and `modulate` without it: the light
    // pass draws lit items over a light map that starts from the tint instead.
    Color canvas_modulate{1, 1, 1, 1};
    Color own_modulate{1, 1, 1, 1};
    int light_map = -1;  // set by the light pass: the light map this item is multiplied by
    std::uint32_t light_mask = 1;  // the item's light mask
};

// A command as it will be drawn: its item and the transform in force for it.
struct RecordedCommand {
    const CanvasItem* item = nullptr;
    const DrawCommand* command = nullptr;
    Transform2D transform;  // item transform x the last CmdSetTransform
    Color modulate;
};

class CanvasDrawList {
public:
    CanvasDrawList();
    ~CanvasDrawList();
    // Runs pending `_draw`s and collects the items of `view` in draw order.
    void build(Viewport& view);
    [[nodiscard]] const std::vector<DrawItem>& items() const { return _items; }
    // Every command of every item, in draw order.
    [[nodiscard]] std::vector<RecordedCommand> commands() const;
    // Names of the drawn items in order.
    [[nodiscard]] std::vector<std::string> item_names() const;
    [[nodiscard]] std::vector<std::string> drawing_item_names() const;  // only items that drew something
    // Count of nodes visited while building.
    [[nodiscard]] std::size_t visited_nodes() const { return _visited; }

    // What a walk collects, kept between builds so a frame reuses the last one's room.
    struct Canvas {
        int layer = 0;
        Transform2D transform;
        Color modulate{1, 1, 1, 1};
        Rect2 view_rect;  // the view in canvas space, for culling
    };
    // Only what the walk finds (the canvas's part and the rest of a DrawItem come after the sort),
    // so the walk writes half of a DrawItem for each item it keeps.
    struct Walked {
        const CanvasItem* item = nullptr;
        Transform2D transform;  // item space to its canvas
        Color modulate;         // inherited modulate x self modulate, without the canvas's
        Rect2 clip;             // canvas space, when `clipped`
        const Material* material = nullptr;
        int z = 0;
        std::uint32_t light_mask = 1;
        std::uint32_t canvas = 0;
        TextureFilter filter = TextureFilter::LINEAR;
        bool clipped = false;
    };
    struct Kid {
        Node* node = nullptr;
        std::uint8_t kinds = 0;
        bool behind = false;  // drawn behind its parent
        bool hidden = false;  // a hidden item, listed without being read
    };
    struct YSortRoom;  // a y-sort's entries, kept between frames

private:
    std::vector<DrawItem> _items;
    std::vector<Canvas> _canvases;
    std::vector<Walked> _walked;
    std::vector<std::uint64_t> _keys;  // canvas rank, z and walk place of each walked item
    std::vector<std::uint64_t> _key_room;  // the keys' other half while they are ordered
    std::vector<Kid> _kids;            // a stack of the children of the items being walked
    std::vector<std::unique_ptr<YSortRoom>> _sort_rooms;  // one per depth of nested y-sorts
    std::size_t _visited = 0;
    NodeKinds _kinds;
};

}  // namespace engine
