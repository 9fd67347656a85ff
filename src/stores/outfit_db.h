#pragma once
// The outfit catalog. The server names the outfits (gender, display name key,
// sheet file, animation rows) in `outfit_catalog` and the account's denied
// outfits in `outfit_access`; the sheets are packaged pictures under
// assets/outfits. A sheet is 16 columns by 55 rows of square frames: the left
// eight columns hold one facing direction each, the right eight the colour
// mask of the same frames. From a sheet and its rows the catalog makes a
// descriptor, and from that the frame set characters show.
// The catalog is usable as soon as it arrives (a sheet's grid is read from its
// file header); the sheets decode on loader threads and fill their outfits in
// as they come, a few milliseconds of collecting at most per frame. A decoded
// sheet is let go once its idle and walk frames are on the shared pages. Another
// animation goes there once a character plays it: its group (the kind in every
// direction) is decoded again on a loader thread and placed in this node's
// frame step within the same budget, once per sheet file for every outfit and
// tint cut from it; the sheet is held while its asked groups are placed and let
// go after. Until its group is placed a frame draws its stand-in (stand_in()).

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/stores/sheet_pages.h"

namespace engine {
class ResourceLoader;
class WorkerPool;
class ResourcePackSet;
}  // namespace engine

namespace game {

class WebSocketServiceNew;

class OutfitDB : public engine::Node {
public:
    using Value = engine::Value;

    struct AnimationKind {
        std::string_view kind;
        std::array<int, 6> rows;
        int row_count;
        double fps;
        bool loops;
        bool step;
    };

    static constexpr std::array<std::string_view, 4> REGIONS = {"head", "body", "legs", "feet"};
    static constexpr std::array<std::string_view, 8> DIR_BY_COL = {"up",         "right",     "down",   "left",
                                                                   "up_right",   "down_right", "down_left", "up_left"};
    static constexpr int COLS = 8;
    static constexpr int SHEET_COLUMNS = 16;
    static constexpr int SHEET_ROWS = 55;
    static constexpr int UNKNOWN_FRAME_SIZE = 64;
    static constexpr engine::Vector2 ANCHOR_DROP = {6.0f, 7.0f};
    static constexpr std::string_view SHEET_DIR = "assets/outfits";
    // Outfits and denied ids kept per message; the server's catalog is far smaller.
    static constexpr std::size_t MAX_OUTFITS = 512;
    static constexpr std::size_t MAX_DENIED = 4096;
    // Main-thread time per frame for taking decoded sheets in (the warm-up's idle budget).
    static constexpr std::int64_t SHEET_BUDGET_US = 3000;
    // Sheets decoding at once; the others wait their turn, at most SHEETS_QUEUED of them.
    static constexpr std::size_t SHEETS_DECODING = 2;
    static constexpr std::size_t SHEETS_QUEUED = MAX_OUTFITS;
    // Groups asked for and not placed yet; past that a group asks again on its next use.
    static constexpr std::size_t MAX_ASKED = 4096;
    // `ANIMATION_KINDS` with the rows and speeds of `DEFAULT_ANIMATIONS`.
    static constexpr std::array<AnimationKind, 12> ANIMATION_KINDS = {{
        {"idle", {0, 1}, 2, 3, true, false},
        {"walk", {2, 3, 4, 5}, 4, 8, true, true},
        {"attack", {6, 7, 7, 0}, 4, 10, false, false},
        {"cast", {45, 46, 47, 48, 49, 50}, 6, 10, false, false},
        {"hurt", {41, 42, 43, 44}, 4, 12, false, false},
        {"death", {8, 9, 10}, 3, 7, false, false},
        {"run", {11, 12, 13, 14, 15, 16}, 6, 12, true, true},
        {"slowwalk", {35, 36, 37, 38, 39, 40}, 6, 6, true, true},
        {"jump", {17, 18, 19, 20, 21, 22}, 6, 10, false, false},
        {"roll", {23, 24, 25, 26, 27, 28}, 6, 12, false, false},
        {"dash", {29, 30, 31, 32, 33, 34}, 6, 14, false, false},
        {"sit", {51, 52, 53, 54}, 4, 6, false, false},
    }};

    OutfitDB();
    ~OutfitDB() override;

    [[nodiscard]] static OutfitDB* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    // The "outfits" list of `outfit_catalog`, and the "denied" list of `outfit_access`.
    void apply_catalog(const Value& outfits);
    void apply_access(const Value& denied);

    [[nodiscard]] bool has_outfit(std::string_view id) const;
    [[nodiscard]] const std::vector<std::string>& get_outfit_ids() const { return _order; }
    [[nodiscard]] std::vector<std::string> get_outfit_ids_for_gender(std::int64_t gender) const;
    [[nodiscard]] std::int64_t get_outfit_gender(std::string_view id) const;
    [[nodiscard]] std::string get_name_key(std::string_view id) const;
    [[nodiscard]] static std::string family_of(std::string_view id);
    [[nodiscard]] std::string family_outfit(std::string_view family, std::int64_t gender) const;
    [[nodiscard]] const Value& get_descriptor(std::string_view id) const;  // {} when unknown
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> frames_for(std::string_view id);
    [[nodiscard]] std::shared_ptr<engine::Texture> preview_texture(std::string_view id);
    [[nodiscard]] engine::Vector2 get_outfit_offset(std::string_view id) const;
    [[nodiscard]] bool is_denied(std::string_view id) const;
    // The decoded sheet (decoded again, here and now, when it was let go); null while it is still decoding.
    [[nodiscard]] std::shared_ptr<engine::Texture> get_sheet(std::string_view id) const;
    // The group an animation of a sheet is placed on a page with when first played;
    // "" for the animations every character shows at once (idle, walk).
    [[nodiscard]] static std::string placed_later(std::string_view animation);
    // What a frame of an animation placed later draws until its group is placed: for a stepping
    // kind (run, slow walk) the walk frame of the same index and facing, so the character keeps
    // stepping; for any other kind the first idle frame of the same facing.
    [[nodiscard]] static std::pair<std::string, int> stand_in(std::string_view animation, int index);
    // True while the outfit's sheet decodes; its frame set and preview are none until then.
    [[nodiscard]] bool is_loading(std::string_view id) const;
    // Takes the sheets decoded so far and places the asked groups whose sheet is in, within
    // the per-frame budget (negative: all of them that are ready); true when nothing is left
    // to wait for. A group is placed only when the time spent so far in the frame and the
    // last group's cost stay within the budget, but one a frame always is.
    bool poll_sheets(std::int64_t budget_us = SHEET_BUDGET_US);

    // The usable animations of an entry: kind -> {"frames": rows, "fps"}, in
    // kind order; the whole default table when "idle" or "walk" is unusable.
    [[nodiscard]] static Value sheet_animations(const Value& animations);
    // The descriptor of a sheet with frames of `frame_size` and these animations.
    [[nodiscard]] static Value make_descriptor(int frame_size, const Value& usable);
    [[nodiscard]] static const AnimationKind* kind_info(std::string_view kind);

    engine::Signal<> catalog_changed;
    engine::Signal<> access_changed;
    // An outfit's sheet arrived: its frame set can be made now (outfit id).
    engine::Signal<const std::string&> sheet_loaded;
    // A played animation's group went on the pages (sheet path, group).
    engine::Signal<const std::string&, const std::string&> group_placed;

    void _ready() override;
    void _process(double delta) override;

private:
    struct Record {
        std::int64_t gender = 0;
        std::string display_name_key;
    };
    struct SheetFile;
    struct Outfit {
        std::shared_ptr<SheetFile> file;  // null while the sheet decodes
        Value descriptor;
        std::shared_ptr<engine::SpriteFrames> frames;
    };
    struct Waiting {
        std::string id;
        Value animations;
    };
    void load_outfit(const std::string& id, const std::string& file, const Value& animations);
    // Checks the grid and makes the descriptor; false (with a warning) when unusable.
    bool accept_sheet(const std::string& id, engine::Vector2i size, const Value& animations);
    struct Asked;
    void sheet_arrived(const std::string& path, std::shared_ptr<engine::Texture> sheet);
    // A sheet decoded again for the groups asked of it.
    void sheet_again(const std::string& path, const std::shared_ptr<engine::Texture>& sheet);
    void decode_later(const std::string& path);
    void place_asked(std::uint64_t start, std::int64_t budget_us);
    // Makes the page taller on the worker; the asked groups wait for it.
    void grow(SheetPages::Growth growth);
    engine::ResourceLoader& loader();
    // The outfit's frames: idle and walk from the file's page, the others waiting for their group.
    std::shared_ptr<engine::SpriteFrames> cut_frames(const Outfit& outfit);

    std::map<std::string, Record, std::less<>> _records;
    std::map<std::string, Outfit, std::less<>> _outfits;
    std::vector<std::string> _order;
    std::set<std::string, std::less<>> _denied;
    std::unique_ptr<engine::ResourcePackSet> _files;
    std::unique_ptr<engine::ResourceLoader> _loader;
    // Sheet path -> the outfits of the current catalog waiting for it; a path stays
    // requested until it arrives, also when a newer catalog no longer names it.
    std::map<std::string, std::vector<Waiting>> _waiting;
    // Paths waiting for a loader slot (first loads and decodes again), in order, and those given to it.
    std::deque<std::string> _queued;
    std::set<std::string, std::less<>> _requested;
    // Sheets decoding again for their asked groups, by path.
    std::map<std::string, std::vector<std::shared_ptr<SheetFile>>, std::less<>> _again;
    std::shared_ptr<Asked> _asked;
    std::int64_t _place_cost_us = 0;  // the last group's
    // A page made taller off the main thread before a group that needs it is placed; nothing
    // goes on the pages meanwhile, so the copy reads a page nobody writes.
    std::unique_ptr<SheetPages::Growth> _growing;
    std::unique_ptr<engine::WorkerPool> _grower;
    // Frames of every sheet cut from shared pages, so outfits of different sheets batch.
    std::shared_ptr<SheetPages> _pages;
};

}  // namespace game
