#pragma once
// A frame of a sheet that goes on a shared page only when it is first used: its size is
// the sheet's cell from the start, and the first call that needs its pixels (its size
// on screen, its source, its margins or picture) places its whole group of frames, from
// the sheet decoded again for that and let go after. Characters then keep on their pages
// only the animations they play. Until then `get_atlas()` is null.

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"

namespace game {

class SheetPages;

class SheetFrame : public engine::AtlasTexture {
public:
    // The sheet's pixels again; null when they cannot be had.
    using Decode = std::function<std::shared_ptr<const engine::Texture>()>;

    // The frames of one group (an animation kind in every direction), placed together.
    class Group {
    public:
        Group(std::shared_ptr<SheetPages> pages, Decode decode, std::vector<engine::Rect2i> cells);
        // Where a cell of the group lies once the group is placed: a page region with the
        // trimmed margins, or the cell of the decoded sheet when no page takes the group.
        [[nodiscard]] std::shared_ptr<const engine::AtlasTexture> placed(const engine::Rect2i& cell);

    private:
        std::shared_ptr<SheetPages> _pages;
        Decode _decode;
        std::vector<engine::Rect2i> _cells;
        bool _tried = false;
        std::map<std::tuple<int, int, int, int>, std::shared_ptr<const engine::AtlasTexture>> _placed;
    };

    SheetFrame(std::shared_ptr<Group> group, engine::Rect2i cell);

    [[nodiscard]] engine::Vector2 get_size() const override;
    [[nodiscard]] const engine::Texture* get_source() const override;
    [[nodiscard]] engine::Rect2 get_source_region() const override;
    [[nodiscard]] engine::Rect2 get_margin() const override;
    [[nodiscard]] engine::Image get_image() const override;

private:
    void settle() const;

    mutable std::shared_ptr<Group> _group;  // let go once the frame is placed
    engine::Rect2i _cell;
};

}  // namespace game
