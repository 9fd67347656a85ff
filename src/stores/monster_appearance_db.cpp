/*
 * Builds and caches how each monster type draws. The catalog from the socket fills _records, and
 * the first request for a type makes its Look from the packaged sheet and that record and keeps it
 * in _looks. sprite_frames, material and warm_next_look go through look_of and may load files,
 * while colors_of and sprite_drop just read the maps. A new catalog empties both maps, so looks
 * are then made again with the new speeds and tints.
 */
#include "src/stores/monster_appearance_db.h"
#include "src/stores/sheet_pages.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The sheet region of a frame; nullopt when the frame is not a region of a sheet.
std::optional<engine::Rect2i> region_of(const engine::TextureRef& frame, const engine::Texture** sheet) {
    // A null frame also casts to null, so it ends in nullopt too. *sheet is written only when a
    // region is returned.
    const auto* atlas = dynamic_cast<const engine::AtlasTexture*>(frame.get());
    if (!atlas || !atlas->get_source()) return std::nullopt;
    *sheet = atlas->get_source();
    const engine::Rect2 r = atlas->get_source_region();
    return engine::Rect2i(static_cast<int>(r.position.x), static_cast<int>(r.position.y), static_cast<int>(r.size.x),
                          static_cast<int>(r.size.y));
}

double speed_of(const Value& entry, std::string_view key) {
    // Zero stands for "no speed given": with_tempo then keeps the speed from the description. A
    // catalog value of -5 or NaN becomes 0, and 5000 becomes 1000.
    const double fps = val::get_float(entry, key, 0.0);
    return std::isfinite(fps) ? std::clamp(fps, 0.0, 1000.0) : 0.0;
}

}  // namespace

MonsterAppearanceDB::MonsterAppearanceDB() : engine::Node("MonsterAppearanceDB"), _pages(std::make_unique<SheetPages>()) {}
// Defined here because the header only forward-declares SheetPages, and the unique_ptr needs the
// complete type to delete it.
MonsterAppearanceDB::~MonsterAppearanceDB() = default;

MonsterAppearanceDB* MonsterAppearanceDB::get() { return autoload_as<MonsterAppearanceDB>("MonsterAppearanceDB"); }

void MonsterAppearanceDB::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void MonsterAppearanceDB::connect_to_socket(WebSocketServiceNew* socket) {
    if (socket) socket->monster_catalog_received.connect(this, &MonsterAppearanceDB::set_catalog);
}

void MonsterAppearanceDB::set_catalog(const Value& monsters) {
    // Both maps are emptied before the type check, so a catalog that is not an array leaves no
    // records. Pointers returned by look_of end here, while frames and materials already handed
    // out live on through their shared pointers.
    _records.clear();
    _looks.clear();
    if (!monsters.is_array()) return;
    for (const Value& entry : monsters) {
        if (!entry.is_object()) continue;
        const std::string id = store_text::text_of(val::get(entry, "id"));
        // Below the limit a repeated id replaces the earlier record. Once MAX_TYPES records are
        // held, further entries are skipped, repeated ids included.
        if (id.empty() || _records.size() >= MAX_TYPES) continue;
        _records[id] = Record{OutfitColorizer::tints_from(val::get(entry, "colors")), speed_of(entry, "idle_fps"),
                              speed_of(entry, "attack_fps")};
    }
}

std::shared_ptr<engine::SpriteFrames> MonsterAppearanceDB::load_animation_set(std::string_view monster_type,
                                                                              std::string* sheet_path) {
    // The type name becomes part of a file path, so it is checked before the path is put together.
    if (!PackagedAsset::is_safe_name(monster_type)) return nullptr;
    const std::string dir(ANIMATION_DIR);
    const auto description_path = PackagedAsset::resolve(dir + "/" + std::string(monster_type) + ".json");
    if (!description_path) return nullptr;
    const auto text = engine::Files::read_text(*description_path, nullptr, MAX_DESCRIPTION_BYTES);
    const std::optional<Value> description = text ? engine::Json::parse(*text) : std::nullopt;
    if (!description || !description->is_object()) return nullptr;
    const std::string sheet_file = val::get_string(*description, "sheet");
    // The sheet name comes from the description's text and goes into a path as well, hence the
    // same check as for the type name.
    if (!PackagedAsset::is_safe_name(sheet_file)) return nullptr;
    const std::string path = dir + "/" + sheet_file;
    std::shared_ptr<engine::Texture> sheet = PackagedAsset::load_texture(path);
    if (!sheet) return nullptr;
    // Written only after the texture has loaded; on the earlier returns the caller's string keeps
    // its value.
    if (sheet_path) *sheet_path = path;
    return OutfitColorizer::build_sprite_frames(sheet, *description);
}

const MonsterAppearanceDB::Look* MonsterAppearanceDB::look_of(std::string_view monster_type) {
    // Map nodes do not move on insertion, so the returned pointer survives later looks and ends
    // with the next set_catalog.
    if (auto it = _looks.find(monster_type); it != _looks.end()) return &it->second;
    // With the cache full, a new type gets null without touching the disk and is not remembered.
    if (_looks.size() >= MAX_TYPES) return nullptr;
    const std::uint64_t started = engine::Clock::ticks_usec();
    std::string sheet_path;
    Look look;
    look.frames = load_animation_set(monster_type, &sheet_path);
    if (look.frames) {
        look.drop = anchor_drop(*look.frames);
        // A type without a catalog record still gets its frames, at the description's speeds and
        // without a material.
        if (auto record = _records.find(monster_type); record != _records.end()) {
            look.frames = with_tempo(*look.frames, record->second);
            look.material = look_material(*look.frames, record->second, sheet_path);
        }
        // After the checks that read the sheet's own grid.
        look.frames = _pages->pack(look.frames);
    } else {
        // The name is cut to 64 characters for the log, so longer names that share this beginning
        // also share one warning key.
        const std::string shown = std::string(monster_type.substr(0, 64));
        if (Log* log = Log::get())
            log->warn_once("monster_asset:" + shown, "asset_missing", {{"monster", shown}, {"asset", "animation"}});
    }
    const Look& stored = _looks.emplace(std::string(monster_type), std::move(look)).first->second;
    // Only the making of a look is timed, since cached looks return above. The hook may be unset,
    // and calling an empty std::function would throw.
    if (note_frame_detail)
        note_frame_detail("monster look", static_cast<double>(engine::Clock::ticks_usec() - started));
    return &stored;
}

// Makes at most one look per call, so the caller spreads the loading by calling again while it
// returns true. It also returns false when the cache is full, even if catalog types are still
// without a look.
bool MonsterAppearanceDB::warm_next_look() {
    for (const auto& entry : _records) {
        if (_looks.contains(entry.first)) continue;
        if (_looks.size() >= MAX_TYPES) return false;
        (void)look_of(entry.first);  // a type without a sheet is kept as lookless: it is not read again
        return true;
    }
    return false;
}

std::shared_ptr<engine::SpriteFrames> MonsterAppearanceDB::sprite_frames(std::string_view monster_type) {
    const Look* look = look_of(monster_type);
    return look ? look->frames : nullptr;
}

// Null has several causes: no look, no catalog record, a record without tints, a sheet without a
// mask half, or a tint shader that did not load.
std::shared_ptr<engine::ShaderMaterial> MonsterAppearanceDB::material(std::string_view monster_type) {
    const Look* look = look_of(monster_type);
    return look ? look->material : nullptr;
}

// These are the catalog's colours as parsed, before resolve_tint lifts dark ones for drawing.
MonsterAppearanceDB::Tints MonsterAppearanceDB::colors_of(std::string_view monster_type) const {
    auto it = _records.find(monster_type);
    return it == _records.end() ? Tints{} : it->second.colors;
}

// Does not load anything: the drop is zero until sprite_frames, material or warm_next_look has
// made the look of this type.
engine::Vector2 MonsterAppearanceDB::sprite_drop(std::string_view monster_type) const {
    auto it = _looks.find(monster_type);
    return it == _looks.end() ? engine::Vector2{} : it->second.drop;
}

engine::Vector2 MonsterAppearanceDB::anchor_drop(const engine::SpriteFrames& frames) {
    if (frames.get_frame_count("idle_down") == 0) return {};
    const engine::Texture* sheet = nullptr;
    const auto region = region_of(frames.get_frame_texture("idle_down", 0), &sheet);
    if (!region) return {};
    const int size = region->size.y;
    const engine::Image& pixels = sheet->image();
    // The frame height is taken as the grid step, and the sheet must divide evenly by it. With
    // 64-pixel frames, a 512 by 1216 sheet gives 8 columns and 19 rows, one of the grids accepted
    // below.
    if (size <= 0 || pixels.get_width() % size != 0 || pixels.get_height() % size != 0) return {};
    const int columns = pixels.get_width() / size;
    const int rows = pixels.get_height() / size;
    const bool known_grid = (columns == 8 && rows == 19) || (columns == 16 && rows == 19) || (columns == 16 && rows == 29);
    if (!known_grid) return {};
    // The cell is cropped first, so the used rectangle counts from the cell's own corner. In a 64
    // by 64 cell whose visible pixels end at (50, 60), the drop is (14, 4).
    const engine::Rect2i used = pixels.get_region(*region).get_used_rect();
    if (!used.has_area()) return {};
    return {static_cast<float>(region->size.x - used.end().x), static_cast<float>(size - used.end().y)};
}

std::shared_ptr<engine::SpriteFrames> MonsterAppearanceDB::with_tempo(const engine::SpriteFrames& frames,
                                                                      const Record& record) {
    // Speeds are set on a copy because the set passed in is const and stays as it was.
    auto copy = std::make_shared<engine::SpriteFrames>(frames);
    for (std::string_view direction : DIRECTIONS) {
        const std::string idle = "idle_" + std::string(direction);
        const std::string attack = "attack_" + std::string(direction);
        if (record.idle_fps > 0 && copy->has_animation(idle)) copy->set_animation_speed(idle, record.idle_fps);
        if (record.attack_fps > 0 && copy->has_animation(attack)) copy->set_animation_speed(attack, record.attack_fps);
    }
    return copy;
}

std::shared_ptr<engine::ShaderMaterial> MonsterAppearanceDB::look_material(const engine::SpriteFrames& frames,
                                                                           const Record& record,
                                                                           std::string_view sheet_path) {
    if (record.colors.empty()) return nullptr;
    const engine::Texture* sheet = nullptr;
    engine::Vector2i bounds_end;
    for (const std::string& name : frames.get_animation_names()) {
        for (int i = 0; i < frames.get_frame_count(name); ++i) {
            const engine::Texture* source = nullptr;
            const auto region = region_of(frames.get_frame_texture(name, i), &source);
            // One material serves the whole set, so each frame must be a region of the same sheet;
            // a single frame from elsewhere means no tint at all.
            if (!region || (sheet && source != sheet)) return nullptr;
            sheet = source;
            bounds_end = {std::max(bounds_end.x, region->end().x), std::max(bounds_end.y, region->end().y)};
        }
    }
    if (!sheet) return nullptr;
    // The mask lies half a sheet to the right of the picture, so frames must end within the left
    // half. On a sheet 1024 wide, frames reaching x = 512 pass, and frames reaching 576 would
    // overlap the mask half.
    if (bounds_end.x > sheet->get_sizei().x / 2) {
        if (Log* log = Log::get())
            log->warn_once("mask:" + std::string(sheet_path), "monster_sheet_without_mask", {{"path", sheet_path}});
        return nullptr;
    }
    return OutfitColorizer::material(record.colors);
}

}  // namespace game
