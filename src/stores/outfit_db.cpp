/*
 * Turns the server's outfit catalog into sprite sets while sheets decode in the background.
 * apply_catalog passes entries to load_outfit, which requests or queues their files; poll_sheets,
 * run from _process, hands finished sheets to sheet_arrived, which puts idle and walk cells on
 * shared pages, and frames_for cuts a frame set on first use. Other animation kinds form groups
 * that wait in _asked once a frame in use asks for them, until place_asked puts them on a page,
 * decoding the sheet again if it has gone. Processing stops when nothing is open, so whatever adds
 * work must switch it on again.
 */
#include "src/stores/outfit_db.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/sheet_frame.h"
#include "src/stores/sheet_pages.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_text::text_of;

namespace {


void warn(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn(event, fields);
}

// Builds the same shape that sheet_animations returns (kind -> frames and fps), so make_descriptor
// can take either.
Value default_table() {
    Value table = Value::object();
    for (const OutfitDB::AnimationKind& k : OutfitDB::ANIMATION_KINDS) {
        Value rows = Value::array();
        // k.rows is indexed up to row_count and not to its full length, as the kinds differ in how
        // many rows they use.
        for (int i = 0; i < k.row_count; ++i) rows.push_back(k.rows[static_cast<std::size_t>(i)]);
        table[std::string(k.kind)] = {{"frames", std::move(rows)}, {"fps", k.fps}};
    }
    return table;
}

// The rows of one entry kind; empty when the kind is unusable.
Value usable_rows(const Value& frames) {
    Value rows = Value::array();
    if (!frames.is_array()) return rows;
    for (const Value& row : frames) {
        // NaN would pass both range comparisons below, so it has to be stopped here. One bad row
        // empties the whole list: a kind is taken complete or not at all.
        if (!row.is_number() || !std::isfinite(row.get<double>())) return Value::array();
        // Fractions are cut towards zero before the range test, so -0.5 counts as row 0 while -1
        // makes the list unusable.
        const double r = std::trunc(row.get<double>());
        if (r < 0 || r > OutfitDB::SHEET_ROWS - 1) return Value::array();
        rows.push_back(static_cast<int>(r));
    }
    return rows;
}

// Carries a decoded texture through the resource loader; poll_sheets and get_sheet cast the result
// back to this type.
struct SheetResource : engine::Resource {
    std::shared_ptr<engine::Texture> texture;
};

// Decodes a sheet on a loader thread.
class SheetFormat : public engine::ResourceLoaderFormat {
public:
    [[nodiscard]] bool handles(std::string_view path) const override {
        // Decided by folder alone, so a file of any image type under SHEET_DIR comes to this
        // decoder.
        return path.starts_with(OutfitDB::SHEET_DIR);
    }
    [[nodiscard]] std::shared_ptr<engine::Resource> decode(const engine::ResourceLoadContext& context) const override {
        const std::optional<std::string> bytes = context.read();
        if (!bytes) return nullptr;
        std::optional<engine::Image> picture =
            engine::Image::load_from_memory({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
        // A null result reaches poll_sheets as a missing sheet, and the outfits that waited for it
        // are dropped there.
        if (!picture) return nullptr;
        auto resource = std::make_shared<SheetResource>();
        resource->texture = engine::Texture::create(std::move(*picture));
        return resource;
    }
};

// The width and height a PNG file's header gives, without decoding it; nothing for
// another format, whose grid is then checked once it has decoded.
std::optional<engine::Vector2i> png_size(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // These 24 bytes are the 8-byte signature, the length and name of the IHDR chunk at 4 bytes
    // each, then width and height at 4 bytes each.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    // Matches the first 16 bytes, including the fixed IHDR length of 13, so the width must start
    // at byte 16 and the height at byte 20.
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), head)) return std::nullopt;
    // PNG stores numbers with the highest byte first: the bytes 0, 0, 4, 0 read as 1024.
    const auto be = [&head](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) |
               std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be(16);
    const std::uint32_t h = be(20);
    const auto limit = static_cast<std::uint32_t>(engine::Image::MAX_DIMENSION);
    // Checked while still unsigned, so a huge header value cannot turn negative in the conversion
    // to int.
    if (w == 0 || h == 0 || w > limit || h > limit) return std::nullopt;
    return engine::Vector2i{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

// A sheet's file as one arrival of it: the groups its outfits play later, shared by all of them,
// and the decoded picture while asked groups wait to be placed from it.
struct OutfitDB::SheetFile {
    std::string path;
    engine::Vector2i size;
    // Weak, so the large picture can be freed once frames no longer draw from it; get_sheet uses
    // it while it is still alive.
    std::weak_ptr<engine::Texture> decoded;
    // Keeps the picture alive only while asked is above zero; place_asked releases it with the
    // last entry.
    std::shared_ptr<engine::Texture> held;
    SheetPages::Regions now;  // the idle and walk cells of every outfit of the file, on a page
    // Outfits of this file that play the same cells share a group here, so those cells are placed
    // once.
    SheetFrame::Groups groups;
    SheetFrame::Group::Ask ask;
    std::size_t asked = 0;  // groups asked for and not placed yet
};

// Groups asked for by frames being used, in order; frames reach it weakly, so it goes with the catalog.
struct OutfitDB::Asked {
    struct Entry {
        // The file is held strongly and the group weakly: an entry whose frames are gone can still
        // settle the file's asked count.
        std::shared_ptr<SheetFile> file;
        std::weak_ptr<SheetFrame::Group> group;
    };
    std::deque<Entry> entries;
    std::function<void()> wake;
};

OutfitDB::OutfitDB()
    : engine::Node("OutfitDB"), _asked(std::make_shared<Asked>()), _pages(std::make_shared<SheetPages>()) {
    // Called when a frame asks for a group, because _process may be off by then. It captures a
    // bare this; sheet files reach _asked through weak pointers, so the callback is out of their
    // reach once the node has released it.
    _asked->wake = [this] { set_process(true); };
}
OutfitDB::~OutfitDB() = default;

engine::ResourceLoader& OutfitDB::loader() {
    // Made on first use. Until then poll_sheets has nothing to poll and get_sheet has nothing to
    // load from. The pack set comes first because the loader is built on it.
    if (!_loader) {
        _files = std::make_unique<engine::ResourcePackSet>(engine::Paths::data_root());
        _loader = std::make_unique<engine::ResourceLoader>(*_files);
        _loader->add_format(std::make_unique<SheetFormat>());
    }
    return *_loader;
}

OutfitDB* OutfitDB::get() { return autoload_as<OutfitDB>("OutfitDB"); }

void OutfitDB::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void OutfitDB::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    socket->outfit_catalog_received.connect(this, &OutfitDB::apply_catalog);
    socket->outfit_access_received.connect(this, &OutfitDB::apply_access);
}

const OutfitDB::AnimationKind* OutfitDB::kind_info(std::string_view kind) {
    // Returns a pointer into the constant table, or null for a kind it does not list.
    for (const AnimationKind& k : ANIMATION_KINDS)
        if (k.kind == kind) return &k;
    return nullptr;
}

Value OutfitDB::sheet_animations(const Value& animations) {
    Value usable = Value::object();
    if (animations.is_object()) {
        // Walks the known kinds and not the given entries, so a kind the table does not list is
        // ignored.
        for (const AnimationKind& k : ANIMATION_KINDS) {
            const Value& entry = val::get(animations, k.kind);
            if (!entry.is_object()) continue;
            Value rows = usable_rows(val::get(entry, "frames"));
            if (rows.empty()) continue;
            usable[std::string(k.kind)] = {{"frames", std::move(rows)}, {"fps", val::get_float(entry, "fps", 8.0)}};
        }
    }
    // Idle and walk are the base that the other kinds fall back on. If either is missing or
    // unusable, the whole table is replaced: usable attack rows next to a broken walk are given up
    // too.
    if (!usable.contains("idle") || !usable.contains("walk")) return default_table();
    return usable;
}

Value OutfitDB::make_descriptor(int frame_size, const Value& usable) {
    Value animations = Value::object();
    for (int c = 0; c < COLS; ++c) {
        for (const auto& [kind, entry] : usable.items()) {
            const AnimationKind* info = kind_info(kind);
            if (!info) continue;
            Value frames = Value::array();
            const Value& rows = entry["frames"];
            // A step kind starts from the first idle frame of the same facing, put in front of its
            // own rows. Lists taken from a catalog are not empty here, because sheet_animations
            // drops empty ones.
            if (info->step && usable.contains("idle")) frames.push_back(usable["idle"]["frames"][0].get<int>() * COLS + c);
            // Row 2 in column 3 becomes index 2 * COLS + 3. each_cell splits it again with the
            // "columns" value below, so both must use the same COLS.
            for (const Value& row : rows) frames.push_back(row.get<int>() * COLS + c);
            animations[kind + "_" + std::string(DIR_BY_COL[static_cast<std::size_t>(c)])] = {
                {"frames", std::move(frames)}, {"fps", entry["fps"]}, {"loop", info->loops}};
        }
    }
    return {{"frame_size", frame_size}, {"columns", COLS}, {"animations", std::move(animations)}};
}

void OutfitDB::load_outfit(const std::string& id, const std::string& file, const Value& animations) {
    const std::string path = std::string(SHEET_DIR) + "/" + file;
    // The file name comes from the catalog, so it is checked before being resolved as a path.
    const auto real = PackagedAsset::is_safe_name(file) ? PackagedAsset::resolve(path) : std::nullopt;
    // A path already in _waiting has its decode on the way, so this outfit just joins the list.
    // That also holds after a new catalog, which empties the lists but keeps their paths.
    const bool requested = _waiting.contains(path);
    // A few sheets decode at a time: each is a large picture until its frames are on the pages.
    bool started = requested;
    if (real && !requested) {
        // Up to SHEETS_DECODING paths are requested at once and further ones go to the queue that
        // poll_sheets drains. If the queue is full too, started stays false and the outfit is left
        // out with the warning below.
        if (_requested.size() < SHEETS_DECODING) {
            started = loader().load_threaded_request(path);
            if (started) _requested.insert(path);
        } else if (_queued.size() < SHEETS_QUEUED) {
            _queued.push_back(path);
            started = true;
        }
    }
    if (!started) {
        const std::string shown = path.substr(0, 160);
        if (Log* log = Log::get()) log->warn_once("asset_missing:" + shown, "asset_missing", {{"path", shown}});
        return;
    }
    _waiting[path].push_back(Waiting{id, animations});
    // Reading just the header makes the outfit known, listed and ordered before its picture has
    // decoded. Without a readable PNG header, sheet_arrived does this check later.
    if (const auto size = png_size(*real)) {
        // Removes the entry added just above. The path itself stays in _waiting, so the running
        // decode is still collected.
        if (!accept_sheet(id, *size, animations)) _waiting[path].pop_back();
    }
    set_process(true);
}

bool OutfitDB::accept_sheet(const std::string& id, engine::Vector2i size, const Value& animations) {
    const int frame = size.x / SHEET_COLUMNS;
    // The first test guards the remainder and the division after it against a zero frame size.
    if (frame <= 0 || size.y % frame != 0 || size.y / frame != SHEET_ROWS) {
        warn("asset_invalid", {{"outfit", id}, {"reason", "sheet_size"}});
        return false;
    }
    const Value usable = sheet_animations(animations);
    const std::size_t listed = animations.is_object() ? animations.size() : 0;
    // Fewer usable kinds than listed ones means some were unknown or had bad rows. This only
    // warns; the outfit is still accepted.
    if (usable.size() < listed) warn("asset_invalid", {{"outfit", id}, {"reason", "animation_rows"}});
    // The null file marks the outfit as still decoding, which is what is_loading tests.
    _outfits[id] = Outfit{nullptr, make_descriptor(frame, usable), nullptr};
    // Appended unsorted; apply_catalog and sheet_arrived sort the list once they have added their
    // outfits.
    _order.push_back(id);
    return true;
}

void OutfitDB::sheet_arrived(const std::string& path, std::shared_ptr<engine::Texture> sheet) {
    // Takes the whole list out at once. A path nobody waits for, such as one decoded again only
    // for asked groups, ends here.
    const auto node = _waiting.extract(path);
    if (node.empty()) return;
    if (!sheet) {
        const std::string shown = path.substr(0, 160);
        if (Log* log = Log::get()) log->warn_once("asset_missing:" + shown, "asset_missing", {{"path", shown}});
    }
    bool order_changed = false;
    std::vector<std::string> filled;
    auto file = std::make_shared<SheetFile>();
    file->path = path;
    file->size = sheet ? sheet->get_sizei() : engine::Vector2i{};
    file->decoded = sheet;
    // Both captures are weak. The callback is stored in the file itself, so a strong pointer back
    // to the file would be a cycle that is never freed.
    file->ask = [asked = std::weak_ptr<Asked>(_asked), of = std::weak_ptr<SheetFile>(file)](
                    const std::shared_ptr<SheetFrame::Group>& group) {
        const auto queue = asked.lock();
        const auto held_by = of.lock();
        // False tells the group that it was not queued: the catalog or the file is gone, or
        // MAX_ASKED entries already wait.
        if (!queue || !held_by || queue->entries.size() >= MAX_ASKED) return false;
        queue->entries.push_back({held_by, group});
        // Each queued entry counts once here and is taken off once in place_asked; the sheet stays
        // held until the count is back at zero.
        ++held_by->asked;
        if (queue->wake) queue->wake();
        return true;
    };
    for (const Waiting& w : node.mapped()) {
        auto it = _outfits.find(w.id);
        if (it == _outfits.end()) {  // a grid the header did not tell: checked now
            if (!sheet || !accept_sheet(w.id, sheet->get_sizei(), w.animations)) continue;
            order_changed = true;
            it = _outfits.find(w.id);
        } else if (!sheet) {  // the header promised a picture that does not decode
            _outfits.erase(it);
            std::erase(_order, w.id);
            order_changed = true;
            continue;
        }
        // From here on is_loading is false and frames_for can cut the set.
        it->second.file = file;
        it->second.frames = nullptr;
        filled.push_back(w.id);
    }
    // Idle and walk go on a page now, once for every outfit of the file, while the sheet is decoded;
    // the frame sets are cut from them when first asked for, and what waits is asked for when played.
    if (sheet) {
        std::vector<engine::Rect2i> cells;
        std::set<std::tuple<int, int, int, int>> seen;
        for (const std::string& id : filled)
            OutfitColorizer::each_cell(file->size, _outfits.at(id).descriptor,
                                       [&](const std::string& name, const Value&, const engine::Rect2i* cell) {
                                           // An empty group name means the cell is needed at once.
                                           // Outfits of one file often name the same cells, so
                                           // each distinct rectangle is collected only at its
                                           // first appearance.
                                           if (cell && placed_later(name).empty() &&
                                               seen.insert({cell->position.x, cell->position.y, cell->size.x, cell->size.y}).second)
                                               cells.push_back(*cell);
                                       });
        file->now = _pages->place_cells(sheet, cells);
        if (file->now.empty())  // no page takes them: the frames draw from the sheet, which they keep
            for (const engine::Rect2i& c : cells)
                file->now.emplace(std::make_tuple(c.position.x, c.position.y, c.size.x, c.size.y),
                                  engine::AtlasTexture::create(sheet, engine::Rect2(c.position.to_float(), c.size.to_float())));
    }
    // Sorted before the signals go out, so a handler that lists outfits already sees the final
    // order.
    if (order_changed) std::sort(_order.begin(), _order.end());
    for (const std::string& id : filled) sheet_loaded.emit(id);
    if (order_changed) catalog_changed.emit();
}

// Returns true when no work is left. A negative budget means no limit.
bool OutfitDB::poll_sheets(std::int64_t budget_us) {
    if (!_loader) return _waiting.empty();
    const std::uint64_t start = engine::Clock::ticks_usec();
    const auto spent = [&] { return static_cast<std::int64_t>(engine::Clock::ticks_usec() - start); };
    if (_grower) _grower->poll();
    if (_growing) return false;  // the pages stay as they are until the taller one is in
    // Works on a copy because the loop erases from _requested, and handlers of the signals sent by
    // sheet_arrived may add to it.
    for (const std::string& path : std::vector<std::string>(_requested.begin(), _requested.end())) {
        // Tested between sheets, so one sheet can run past the budget. With a budget of 0 no sheet
        // is taken in this call.
        if (budget_us >= 0 && spent() >= budget_us) break;
        if (_loader->load_threaded_get_status(path) == engine::ResourceLoader::ThreadLoadStatus::IN_PROGRESS) continue;
        const auto resource = std::dynamic_pointer_cast<SheetResource>(_loader->load_threaded_get(path));
        // Erased before the sheet is handed on, so the path counts as free if it is wanted again.
        _requested.erase(path);
        const std::shared_ptr<engine::Texture> sheet = resource ? resource->texture : nullptr;
        // One decode can serve two lists: files that need their picture again, and outfits that
        // have been waiting for it. Each call ignores a path that is not in its list.
        sheet_again(path, sheet);
        sheet_arrived(path, sheet);
    }
    place_asked(start, budget_us);
    // Runs after the finished sheets have given up their places, so those places are filled in the
    // same call.
    while (!_queued.empty() && _requested.size() < SHEETS_DECODING) {
        const std::string path = std::move(_queued.front());
        _queued.pop_front();
        // The decode already running for this path will serve whoever queued it, so the second
        // entry is dropped.
        if (_requested.contains(path)) continue;
        if (_loader->load_threaded_request(path)) {
            _requested.insert(path);
        } else {
            // A request that cannot start is reported to both lists like a failed decode;
            // otherwise they would wait forever.
            sheet_again(path, nullptr);
            sheet_arrived(path, nullptr);
        }
    }
    return _waiting.empty() && _again.empty() && _asked->entries.empty();
}

void OutfitDB::decode_later(const std::string& path) {
    if (_requested.contains(path) || std::find(_queued.begin(), _queued.end(), path) != _queued.end()) return;
    // With a full queue the path is not added. Its asked groups stay in _asked, and place_asked
    // tries again on a later pass.
    if (_queued.size() < SHEETS_QUEUED) _queued.push_back(path);
}

void OutfitDB::sheet_again(const std::string& path, const std::shared_ptr<engine::Texture>& sheet) {
    const auto node = _again.extract(path);
    if (node.empty()) return;
    if (!sheet) {
        const std::string shown = path.substr(0, 160);
        if (Log* log = Log::get()) log->warn_once("asset_invalid:" + shown, "asset_invalid", {{"path", shown}, {"reason", "sheet_decode"}});
    }
    for (const std::shared_ptr<SheetFile>& file : node.mapped()) {
        // The picture is held strongly only if groups still wait for it. Otherwise just the weak
        // pointer is renewed and the picture may go at once.
        file->held = file->asked > 0 ? sheet : nullptr;
        file->decoded = sheet;
        if (sheet) continue;
        // The file no longer decodes: what waits keeps its stand-in.
        for (const auto& group : file->groups) group->fail();
    }
}

void OutfitDB::grow(SheetPages::Growth growth) {
    // One growth at a time: while _growing is set, poll_sheets returns early and place_asked puts
    // its entries back.
    if (_growing) return;
    if (!_grower) _grower = std::make_unique<engine::WorkerPool>(1);
    _growing = std::make_unique<SheetPages::Growth>(std::move(growth));
    // Copied into locals so that the worker's task uses neither this nor _growing.
    const std::shared_ptr<engine::Texture> page = _growing->page;
    const int height = _growing->height;
    // The worker reads the page's image, so the page must not change until it is done. The
    // completion below installs the taller image and ends the pause.
    _grower->submit<std::shared_ptr<engine::Image>>(
        [page, height] { return std::make_shared<engine::Image>(SheetPages::grown(page->image(), height)); },
        [this](std::shared_ptr<engine::Image> taller) {
            // A null result changes no page, but _growing is still reset afterwards; left set, it
            // would stop the polling for good.
            if (_growing && taller) SheetPages::take_grown(*_growing, std::move(*taller));
            _growing.reset();
        });
}

void OutfitDB::place_asked(std::uint64_t start, std::int64_t budget_us) {
    bool placed_one = false;
    // The count is fixed at the start, so entries put back at the end are not seen twice and the
    // loop always ends.
    for (std::size_t n = _asked->entries.size(); n > 0; --n) {
        Asked::Entry entry = std::move(_asked->entries.front());
        _asked->entries.pop_front();
        SheetFile& file = *entry.file;
        const std::shared_ptr<SheetFrame::Group> group = entry.group.lock();
        // A group that has expired, failed or been placed meanwhile needs no work and goes
        // straight to the count at the end of the loop.
        if (group && !group->is_placed() && !group->has_failed()) {
            if (!file.held) {  // decoded again on a loader thread first
                std::vector<std::shared_ptr<SheetFile>>& again = _again[file.path];
                if (std::find(again.begin(), again.end(), entry.file) == again.end()) again.push_back(entry.file);
                // If outfits already wait for this path, its decode is on the way, and poll_sheets
                // gives the result to sheet_again as well.
                if (!_waiting.contains(file.path)) decode_later(file.path);
                _asked->entries.push_back(std::move(entry));
                continue;
            }
            const auto spent = static_cast<std::int64_t>(engine::Clock::ticks_usec() - start);
            // The cost of the last placement is the estimate for the next. With a budget of 4000,
            // 3000 spent and a last cost of 1500, the sum of 4500 puts the group off. The first
            // placement skips this test, so a call can make progress even with a small budget.
            if (placed_one && budget_us >= 0 && spent + _place_cost_us > budget_us) {
                _asked->entries.push_back(std::move(entry));
                continue;
            }
            const std::uint64_t before = engine::Clock::ticks_usec();
            // An earlier entry of this same loop may have started a growth, so this is tested for
            // each entry.
            if (_growing) {
                _asked->entries.push_back(std::move(entry));
                continue;
            }
            // A page that has to get taller is grown on the worker first. The group goes back in
            // the queue and is placed on a later call.
            if (auto growth = _pages->growth_for(file.held, group->cells())) {
                grow(std::move(*growth));
                _asked->entries.push_back(std::move(entry));
                continue;
            }
            group->place(*_pages, file.held);
            placed_one = true;
            group_placed.emit(file.path, group->name());
            _place_cost_us = static_cast<std::int64_t>(engine::Clock::ticks_usec() - before);
        }
        // Entries put back have left through continue and are still counted, so the sheet cannot
        // go while one of them needs it.
        if (--file.asked == 0) file.held = nullptr;  // every asked group is placed: the sheet goes
    }
}

void OutfitDB::_process(double /*delta*/) {
    if (poll_sheets()) set_process(false);
}

bool OutfitDB::is_loading(std::string_view id) const {
    const auto it = _outfits.find(id);
    // An outfit accepted from its header counts as loading until its file is set. One not yet
    // accepted is found only in the waiting lists; an unknown or dropped id gives false.
    if (it != _outfits.end()) return !it->second.file;
    for (const auto& [path, waiting] : _waiting)
        for (const Waiting& w : waiting)
            if (w.id == id) return true;
    return false;
}

void OutfitDB::apply_catalog(const Value& outfits) {
    _records.clear();
    _outfits.clear();
    _order.clear();
    for (auto& [path, waiting] : _waiting) waiting.clear();  // still requested: kept until they arrive
    if (outfits.is_array()) {
        for (const Value& entry : outfits) {
            if (!entry.is_object()) continue;
            const std::string id = text_of(val::get(entry, "id"));
            if (id.empty() || _records.size() >= MAX_OUTFITS) continue;
            _records[id] = Record{val::get_int(entry, "gender"), val::get_string(entry, "display_name_key")};
            // A repeated id replaces the earlier entry completely. Without these removals the id
            // could stand twice in _order, or an old waiting entry could still fill the new
            // outfit.
            _outfits.erase(id);
            std::erase(_order, id);
            for (auto& [path, waiting] : _waiting) std::erase_if(waiting, [&id](const Waiting& w) { return w.id == id; });
            // Without a "sprite" field the file is named after the id: "Knight_Male" uses
            // "Knight_Male.png".
            const std::string file = val::get_string(entry, "sprite", id + ".png");
            const Value& animations = val::get(entry, "animations");
            // Anything but an object becomes an empty one, for which sheet_animations gives the
            // default table.
            load_outfit(id, file, animations.is_object() ? animations : empty_object());
        }
    }
    std::sort(_order.begin(), _order.end());
    // Counts the outfits accepted so far; those whose header told no size may still join when
    // their sheet arrives.
    if (Log* log = Log::get()) log->info("content_loaded", {{"kind", "outfits"}, {"count", _order.size()}});
    catalog_changed.emit();
}

void OutfitDB::apply_access(const Value& denied) {
    // Each message replaces the whole set, so one without an array leaves no outfit denied.
    _denied.clear();
    if (denied.is_array())
        for (const Value& id : denied)
            if (_denied.size() < MAX_DENIED) _denied.insert(id.is_string() ? id.get<std::string>() : text_of(id));
    access_changed.emit();
}

bool OutfitDB::has_outfit(std::string_view id) const { return _outfits.find(id) != _outfits.end(); }

std::vector<std::string> OutfitDB::get_outfit_ids_for_gender(std::int64_t gender) const {
    std::vector<std::string> ids;
    // _order is sorted, so the result is in id order. It lists outfits that are still decoding as
    // well.
    for (const std::string& id : _order)
        if (get_outfit_gender(id) == gender) ids.push_back(id);
    return ids;
}

std::int64_t OutfitDB::get_outfit_gender(std::string_view id) const {
    auto it = _records.find(id);
    // An unknown id gives 0, which callers cannot tell from a recorded gender of 0.
    return it == _records.end() ? 0 : it->second.gender;
}

std::string OutfitDB::get_name_key(std::string_view id) const {
    auto it = _records.find(id);
    if (it != _records.end() && !it->second.display_name_key.empty()) return it->second.display_name_key;
    std::string key(id);
    // Without a key from the catalog the id itself serves as a readable name: "Knight_Male"
    // becomes "Knight Male".
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

std::string OutfitDB::family_of(std::string_view id) {
    // "Knight_Male" and "Knight_Female" both give "Knight". An id with neither ending is a family
    // of its own.
    for (std::string_view suffix : {std::string_view("_Male"), std::string_view("_Female")})
        if (id.ends_with(suffix)) return std::string(id.substr(0, id.size() - suffix.size()));
    return std::string(id);
}

std::string OutfitDB::family_outfit(std::string_view family, std::int64_t gender) const {
    // Takes the first match in id order, so the choice does not depend on the order in which
    // sheets arrived.
    for (const std::string& id : _order)
        if (family_of(id) == family && get_outfit_gender(id) == gender) return id;
    return "";
}

const Value& OutfitDB::get_descriptor(std::string_view id) const {
    auto it = _outfits.find(id);
    // The reference points into _outfits and ends when a new catalog or a failed sheet removes the
    // outfit.
    return it == _outfits.end() ? empty_object() : it->second.descriptor;
}

std::shared_ptr<engine::Texture> OutfitDB::get_sheet(std::string_view id) const {
    auto it = _outfits.find(id);
    if (it == _outfits.end() || !it->second.file) return nullptr;
    SheetFile& file = *it->second.file;
    if (auto kept = file.decoded.lock()) return kept;
    // The picture has been freed, so it is loaded again within this call and not through the
    // queue. Only a weak pointer is kept, so it lives as long as the caller holds it.
    const auto resource = std::dynamic_pointer_cast<SheetResource>(_loader ? _loader->load(file.path) : nullptr);
    if (!resource) return nullptr;
    file.decoded = resource->texture;
    return resource->texture;
}

namespace {

// The kind an animation name ("attack_down_left") starts with, and its facing ("down_left").
std::pair<const OutfitDB::AnimationKind*, std::string_view> kind_and_facing(std::string_view animation) {
    // The underscore after the kind is required, so a kind that is merely the beginning of a
    // longer word does not match. The facing is a view into the given name and must not outlive
    // it.
    for (const OutfitDB::AnimationKind& kind : OutfitDB::ANIMATION_KINDS)
        if (animation.size() > kind.kind.size() && animation.starts_with(kind.kind) && animation[kind.kind.size()] == '_')
            return {&kind, animation.substr(kind.kind.size() + 1)};
    return {nullptr, {}};
}

}  // namespace

std::string OutfitDB::placed_later(std::string_view animation) {
    const auto [kind, facing] = kind_and_facing(animation);
    // sheet_arrived and cut_frames both use this to tell cells that are on a page now from cells
    // placed later. The two must agree, or a frame would look for a cell that was never placed.
    if (!kind || kind->kind == "idle" || kind->kind == "walk") return std::string();
    return std::string(kind->kind);
}

std::pair<std::string, int> OutfitDB::stand_in(std::string_view animation, int index) {
    const auto [kind, facing] = kind_and_facing(animation);
    if (kind && kind->step) return {"walk_" + std::string(facing), index};
    return {"idle_" + std::string(facing), 0};
}

std::shared_ptr<engine::SpriteFrames> OutfitDB::frames_for(std::string_view id) {
    auto it = _outfits.find(id);
    if (it == _outfits.end()) return nullptr;
    Outfit& outfit = it->second;
    // Cut once and kept in the outfit, so later calls return the same set.
    if (!outfit.frames && outfit.file) outfit.frames = cut_frames(outfit);
    return outfit.frames;  // none while still decoding: the character keeps its default body
}

std::shared_ptr<engine::SpriteFrames> OutfitDB::cut_frames(const Outfit& outfit) {
    SheetFile& file = *outfit.file;
    using Key = std::tuple<int, int, int, int>;
    const auto key_of = [](const engine::Rect2i& c) { return Key{c.position.x, c.position.y, c.size.x, c.size.y}; };
    // Each animation's cells, and each later group's in first-use order.
    std::map<std::string, std::vector<engine::Rect2i>, std::less<>> cells_of, group_cells;
    std::map<std::string, std::set<Key>, std::less<>> seen;
    OutfitColorizer::each_cell(file.size, outfit.descriptor, [&](const std::string& name, const Value&, const engine::Rect2i* cell) {
        if (!cell) return;
        cells_of[name].push_back(*cell);
        const std::string group = placed_later(name);
        // The first-use order is kept because groups are compared by their cell lists below, where
        // the same cells in another order would not match.
        if (!group.empty() && seen[group].insert(key_of(*cell)).second) group_cells[group].push_back(*cell);
    });
    std::map<std::string, std::shared_ptr<SheetFrame::Group>, std::less<>> groups;
    for (auto& [name, cells] : group_cells) {
        const auto same = std::find_if(file.groups.begin(), file.groups.end(), [&](const auto& g) {
            // A failed group is passed over, so a set cut later gets a new group that can ask for
            // the sheet again.
            return g->name() == name && g->cells() == cells && !g->has_failed();
        });
        groups[name] = same != file.groups.end()
                           ? *same
                           : file.groups.emplace_back(std::make_shared<SheetFrame::Group>(name, std::move(cells), file.ask));
    }
    const auto on_page = [&](const engine::Rect2i& cell) -> std::shared_ptr<const engine::AtlasTexture> {
        const auto it = file.now.find(key_of(cell));
        return it == file.now.end() ? nullptr : it->second;
    };
    std::string last;
    int index = 0;
    return OutfitColorizer::build_sprite_frames(
        file.size, outfit.descriptor, [&](const std::string& name, const engine::Rect2i& cell) -> engine::TextureRef {
            // The frames of one animation come one after another, so a change of name marks the
            // start of the next and sets the count back to 0.
            index = name == last ? index + 1 : 0;
            last = name;
            const auto group = groups.find(placed_later(name));
            if (group == groups.end()) {
                if (auto at = on_page(cell)) return at;
                // A frame without a picture but with the right size keeps the animation's length
                // and timing.
                return engine::AtlasTexture::create(nullptr, engine::Rect2({}, cell.size.to_float()));
            }
            const auto [other, at] = stand_in(name, index);
            const auto shown = cells_of.find(other);
            const bool has = shown != cells_of.end() && !shown->second.empty();
            return std::make_shared<SheetFrame>(group->second, cell,
                                                has ? on_page(shown->second[static_cast<std::size_t>(at) % shown->second.size()]) : nullptr);
        });
}

std::shared_ptr<engine::Texture> OutfitDB::preview_texture(std::string_view id) {
    const std::shared_ptr<engine::SpriteFrames> frames = frames_for(id);
    // Null while the sheet is still decoding, so callers have to ask again once sheet_loaded has
    // been sent for this id.
    if (!frames || frames->get_frame_count("idle_down") == 0) return nullptr;
    return OutfitColorizer::still_picture(frames->get_frame_texture("idle_down", 0));
}

engine::Vector2 OutfitDB::get_outfit_offset(std::string_view id) const {
    auto it = _outfits.find(id);
    const int frame = it == _outfits.end() ? UNKNOWN_FRAME_SIZE : static_cast<int>(val::get_int(it->second.descriptor, "frame_size"));
    // Centres the frame on a 32-pixel cell: a 64-pixel frame moves by (32 - 64) * 0.5 = -16 on
    // both axes before the anchor drop is added.
    const float shift = (32.0f - static_cast<float>(frame)) * 0.5f;
    return {shift + ANCHOR_DROP.x, shift + ANCHOR_DROP.y};
}

bool OutfitDB::is_denied(std::string_view id) const { return _denied.find(id) != _denied.end(); }

}  // namespace game
