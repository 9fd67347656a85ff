#pragma once
// A frame of a sheet that goes on a shared page only once it is played: its size is the
// sheet's cell from the start, and the first call that needs its pixels (its size on
// screen, its source, its margins or picture) asks for its whole group of frames to be
// placed. The placing is done later, between frames, by whoever owns the sheet (it
// decodes the sheet off the main thread and places groups under a time budget), never
// in the middle of a draw. Until then the frame draws its stand-in: a frame of the same
// facing that is on a page already. Characters then keep on their pages only the
// animations they play, and a sheet need not stay decoded for what they may play later.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"

namespace game {

class SheetPages;

class SheetFrame : public engine::AtlasTexture {
public:
    // The frames of one group (an animation kind in every direction), placed together and
    // shared by every frame set cut from one sheet file.
    class Group : public std::enable_shared_from_this<Group> {
    public:
        // Takes a group to place later; false when it cannot now (it is asked again on the next use).
        using Ask = std::function<bool(const std::shared_ptr<Group>&)>;

        Group(std::string name, std::vector<engine::Rect2i> cells, Ask ask);
        // Where a cell of the group lies once placed; null before that (the first call asks
        // for the placing) and for good when the sheet could not be had.
        [[nodiscard]] std::shared_ptr<const engine::AtlasTexture> placed(const engine::Rect2i& cell);
        // Puts the cells on the pages from the decoded sheet; when no page takes them they
        // stay regions of the sheet itself, which they then keep.
        void place(SheetPages& pages, const std::shared_ptr<const engine::Texture>& sheet);
        // The sheet cannot be had: the frames keep their stand-ins.
        void fail();

        [[nodiscard]] bool is_placed() const { return _state == State::PLACED; }
        [[nodiscard]] bool has_failed() const { return _state == State::FAILED; }
        [[nodiscard]] const std::string& name() const { return _name; }
        [[nodiscard]] const std::vector<engine::Rect2i>& cells() const { return _cells; }

    private:
        enum class State { WAITING, ASKED, PLACED, FAILED };
        std::string _name;
        std::vector<engine::Rect2i> _cells;
        Ask _ask;
        State _state = State::WAITING;
        std::map<std::tuple<int, int, int, int>, std::shared_ptr<const engine::AtlasTexture>> _placed;
    };
    // The groups of one sheet file.
    using Groups = std::vector<std::shared_ptr<Group>>;

    // `stand_in` (none: an empty picture of the cell's size) is drawn until the group is placed.
    SheetFrame(std::shared_ptr<Group> group, engine::Rect2i cell, const std::shared_ptr<const engine::AtlasTexture>& stand_in);

    [[nodiscard]] engine::Vector2 get_size() const override;
    [[nodiscard]] const engine::Texture* get_source() const override;
    [[nodiscard]] engine::Rect2 get_source_region() const override;
    [[nodiscard]] engine::Rect2 get_margin() const override;
    [[nodiscard]] engine::Image get_image() const override;

private:
    void settle() const;
    void show(const engine::AtlasTexture& at);

    mutable std::shared_ptr<Group> _group;  // let go once the frame is placed (or cannot be)
    engine::Rect2i _cell;
};

}  // namespace game
