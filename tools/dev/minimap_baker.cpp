/*
 * Shrinks an authored map to one overview picture per floor, with one pixel for each map cell.
 * bake() lists the chunk records, paints each chunk's tiles and then its objects into a sparse set
 * of cells, joins the chunk pictures with compose(), and writes the PNG files followed by
 * overview.json. Cell colours are averages of the source pictures, kept in caches that live as
 * long as the baker and so serve several maps. Problems with single tiles or objects are warned
 * about once and leave the cell unpainted, while an unreadable chunk stops the bake before
 * anything is written.
 */
#include "tools/dev/minimap_baker.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileMapData.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/map_chunk.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"

namespace tools {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector2i;

namespace {

using CellColours = std::map<std::pair<int, int>, Color>;  // (y, x) → colour: row-major order

void lay(CellColours& cells, int x, int y, const Color& colour) {
    // A transparent colour must not create a cell, because picture_of() sizes its picture by the
    // cells that exist.
    if (colour.a <= 0.0f) return;
    // A fresh cell starts fully transparent, so the first colour passes through over() unchanged.
    auto [it, fresh] = cells.try_emplace({y, x}, Color{0, 0, 0, 0});
    it->second = MinimapBaker::over(it->second, colour);
}

CellPicture picture_of(const CellColours& cells, Vector2i chunk_origin) {
    if (cells.empty()) return {};
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const auto& [yx, colour] : cells) {
        y0 = std::min(y0, yx.first), y1 = std::max(y1, yx.first);
        x0 = std::min(x0, yx.second), x1 = std::max(x1, yx.second);
    }
    CellPicture picture{chunk_origin + Vector2i{x0, y0}, engine::Image(x1 - x0 + 1, y1 - y0 + 1)};
    for (const auto& [yx, colour] : cells) picture.image.set_pixel(yx.second - x0, yx.first - y0, colour);
    return picture;
}

}  // namespace

MinimapBaker::MinimapBaker(std::shared_ptr<engine::TileSet> tiles, std::string tileset_path, game::SpriteObjectDB* objects,
                           game::SpriteObjectPictures* pictures, Sinks sinks)
    : _tiles(std::move(tiles)), _tileset_path(std::move(tileset_path)), _objects(objects), _pictures(pictures),
      _sinks(std::move(sinks)) {}

// Blends s over d with colours that are not multiplied by alpha, hence the division at the end.
// Half-opaque blue over half-opaque red gives alpha 0.75, red 0.25 / 0.75 = 0.33 and blue 0.5 /
// 0.75 = 0.67. The early return avoids dividing by zero when both are transparent.
Color MinimapBaker::over(const Color& d, const Color& s) {
    const float alpha = d.a * (1.0f - s.a) + s.a;
    if (alpha <= 0.0f) return {0, 0, 0, 0};
    auto channel = [&](float dc, float sc) { return (dc * d.a * (1.0f - s.a) + sc * s.a) / alpha; };
    return {channel(d.r, s.r), channel(d.g, s.g), channel(d.b, s.b), alpha};
}

// Each pixel's colour is weighted by its alpha, so the hidden colour of transparent pixels does
// not tint the result. One opaque red pixel among three clear ones gives pure red with alpha 0.25.
// The region is clipped to the picture first, and alpha is averaged over the clipped area only; a
// region wholly outside gives transparent.
Color MinimapBaker::mean_colour(const engine::Image& picture, const engine::Rect2i& region) {
    const int x0 = std::max(0, region.position.x), y0 = std::max(0, region.position.y);
    const int x1 = std::min(picture.get_width(), region.position.x + region.size.x);
    const int y1 = std::min(picture.get_height(), region.position.y + region.size.y);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = picture.get_pixel(x, y);
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
    if (a <= 0.0) return {0, 0, 0, 0};
    const double count = static_cast<double>(x1 - x0) * (y1 - y0);
    return {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a), static_cast<float>(a / count)};
}

// Writes a minus sign as "m", so floor -1 becomes floor_m1.png and floor 2 becomes floor_2.png.
// The clean-up in bake() relies on the "floor_" start and the ".png" end.
std::string MinimapBaker::floor_file(int floor) {
    return "floor_" + (floor < 0 ? "m" + std::to_string(-static_cast<long>(floor)) : std::to_string(floor)) + ".png";
}

// Sizes the result to enclose all non-empty pictures: one 32 wide at x 0 and one 10 wide at x 40
// give a width of 50. Pictures may overlap, because an object can reach into a neighbouring chunk,
// and there a later one in the list is blended over an earlier one.
CellPicture MinimapBaker::compose(const std::vector<CellPicture>& pictures) {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const CellPicture& p : pictures) {
        if (p.image.is_empty()) continue;
        x0 = std::min(x0, p.origin.x), y0 = std::min(y0, p.origin.y);
        x1 = std::max(x1, p.origin.x + p.image.get_width()), y1 = std::max(y1, p.origin.y + p.image.get_height());
    }
    // The starting value survives only if no picture had any pixels.
    if (x0 == INT32_MAX) return {};
    CellPicture floor{{x0, y0}, engine::Image(x1 - x0, y1 - y0)};
    for (const CellPicture& p : pictures)
        for (int y = 0; y < p.image.get_height(); ++y)
            for (int x = 0; x < p.image.get_width(); ++x) {
                const Color s = p.image.get_pixel(x, y);
                if (s.a <= 0.0f) continue;
                const int fx = p.origin.x - x0 + x, fy = p.origin.y - y0 + y;
                floor.image.set_pixel(fx, fy, over(floor.image.get_pixel(fx, fy), s));
            }
    return floor;
}

void MinimapBaker::_warn_once(const std::string& key) {
    if (_warned.insert(key).second && _sinks.warn) _sinks.warn(std::string(WARNING) + key);
}

// The returned pointer is good only until the next call, which may empty the cache. Use it at
// once, as _tile_colour() does.
const engine::Image* MinimapBaker::_source_picture(int source_id) {
    if (const auto found = _source_pictures.find(source_id); found != _source_pictures.end())
        return found->second ? &*found->second : nullptr;
    const auto* source = dynamic_cast<const engine::TileSetAtlasSource*>(_tiles->get_source(source_id));
    const engine::TextureRef& texture = source ? source->get_texture() : engine::TextureRef{};
    if (!texture) return nullptr;
    engine::Image picture = texture->get_image();
    if (picture.is_empty()) {
        if (_sinks.error) _sinks.error("Cannot read atlas texture: " + source->get_texture_path());
        return nullptr;  // asked again next time
    }
    picture.convert(engine::Image::Format::RGBA8);
    // The budget is checked before the new picture is added, so the cache may exceed it by that
    // last picture and is then dropped whole on the next miss. Losing it costs only a re-read,
    // since finished tile colours are kept separately.
    if (_cached_bytes > PICTURE_CACHE_BYTES) {
        _source_pictures.clear();
        _cached_bytes = 0;
    }
    _cached_bytes += picture.get_data().size();
    return &*(_source_pictures[source_id] = std::move(picture));
}

Color MinimapBaker::_tile_colour(int source_id, Vector2i atlas, int alternative) {
    const auto key = std::tuple{source_id, atlas.x, atlas.y, alternative};
    if (const auto found = _tile_colours.find(key); found != _tile_colours.end()) return found->second;
    const std::string ts = _tileset_path + ":" + std::to_string(source_id);
    if (!_tiles->has_source(source_id)) {
        _warn_once("source:" + ts);
        // The transparent answer is cached, so a missing source is looked up once per tile, and
        // lay() then ignores the colour.
        return _tile_colours[key] = Color{0, 0, 0, 0};
    }
    const auto* source = dynamic_cast<const engine::TileSetAtlasSource*>(_tiles->get_source(source_id));
    // The order matters: a null source must be caught first, and the tile must be known to exist
    // before its alternative is asked for.
    if (!source || !source->has_tile(atlas) || !source->has_alternative_tile(atlas, alternative)) {
        _warn_once("tile:" + ts + ":(" + std::to_string(atlas.x) + ", " + std::to_string(atlas.y) + "):" +
                   std::to_string(alternative));
        return _tile_colours[key] = Color{0, 0, 0, 0};
    }
    if (!source->get_texture()) {
        _warn_once("texture:" + ts);
        return _tile_colours[key] = Color{0, 0, 0, 0};
    }
    const engine::Image* picture = _source_picture(source_id);
    // Not cached, unlike the failures above, because _source_picture() tries again on the next
    // request.
    if (!picture) return {0, 0, 0, 0};
    // The alternative does not affect the region; it only brings its own modulate colour below,
    // which scales alpha as well.
    Color colour = mean_colour(*picture, source->get_tile_texture_region(atlas, 0));
    if (const engine::TileData* data = source->get_tile_data(atlas, alternative)) {
        const Color m = data->get_modulate();
        colour = {colour.r * m.r, colour.g * m.g, colour.b * m.b, colour.a * m.a};
    }
    return _tile_colours[key] = colour;
}

// Gives one colour per cell, row by row, so the cell (x, y) is at y * size.x + x. Cells beyond the
// edge of the picture get a transparent entry from mean_colour(), which keeps that indexing right.
// An object without a picture is cached with an empty list and answered with null from then on.
const std::vector<Color>* MinimapBaker::_object_colours(std::int32_t id, Vector2i& size) {
    if (!_objects || !_pictures) return nullptr;
    auto found = _object_cache.find(id);
    if (found == _object_cache.end()) {
        std::vector<Color> colours;
        const Vector2i cells = _objects->size_cells(id);
        const std::optional<engine::Image> picture = _pictures->first_frame_image(id);
        if (!picture || picture->is_empty()) _warn_once("sprite_object:" + std::to_string(id));
        else
            for (int y = 0; y < cells.y; ++y)
                for (int x = 0; x < cells.x; ++x)
                    colours.push_back(mean_colour(*picture, {x * TILE_SIZE, y * TILE_SIZE, TILE_SIZE, TILE_SIZE}));
        found = _object_cache.emplace(id, std::pair{cells, std::move(colours)}).first;
    }
    size = found->second.first;
    return found->second.second.empty() ? nullptr : &found->second.second;
}

bool MinimapBaker::bake(const std::string& map_id, const std::string& map_folder, const std::string& out_folder,
                        const std::string& packaged_prefix) {
    bool failed = false;
    // Every listed record, empty ones included, in (x, y, floor) order.
    struct Listed {
        game::ChunkCoord chunk;
        game::ChunkRecordRef ref;
    };
    std::vector<Listed> listed;
    std::error_code ec;
    std::vector<std::string> regions;
    for (const auto& item : fs::directory_iterator(map_folder, ec)) {
        const std::string name = item.path().filename().string();
        if (name.starts_with("region_") && name.ends_with(".qmap")) regions.push_back(item.path().string());
    }
    std::sort(regions.begin(), regions.end());
    for (const std::string& path : regions)
        for (const auto& [coord, span] : game::MapChunk::read_region_index(path))
            listed.push_back({coord, game::ChunkRecordRef{span.length > 0 ? path : std::string(), span.offset, span.length}});
    // Directory order is not defined, so sorting fixes both the order of the work and which chunk
    // lies on top where pictures overlap.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return std::tie(a.chunk.x, a.chunk.y, a.chunk.z) < std::tie(b.chunk.x, b.chunk.y, b.chunk.z);
    });
    std::map<int, std::vector<CellPicture>> floors;
    int counted = 0;
    for (const Listed& entry : listed) {
        ++counted;
        // An empty record still counts towards the progress and the manifest's chunk total, but
        // paints nothing.
        if (!entry.ref.empty()) {
            const std::optional<game::DecodedChunk> chunk = game::MapChunk::read(entry.ref);
            if (!chunk) {
                if (_sinks.error)
                    _sinks.error("Cannot read authored chunk (" + std::to_string(entry.chunk.x) + ", " +
                                 std::to_string(entry.chunk.y) + ", " + std::to_string(entry.chunk.z) + ") in " +
                                 entry.ref.path);
                // The loop carries on after a failure, so one run reports each unreadable chunk.
                failed = true;
            } else {
                CellColours cells;
                // Layers are laid in stored order, so a later layer covers an earlier one. Objects
                // follow after all the tiles.
                for (const game::DecodedLayer& layer : chunk->layers) {
                    const auto decoded = engine::TileMapData::decode(layer.data);
                    if (!decoded) continue;
                    for (const engine::TileMapCell& cell : *decoded)
                        if (cell.source_id >= 0)
                            lay(cells, cell.coords.x, cell.coords.y,
                                _tile_colour(cell.source_id, cell.atlas_coords, cell.alternative_tile));
                }
                if (chunk->objects)
                    for (std::size_t i = 0; i + 2 < chunk->objects->size(); i += 3) {
                        // Objects are stored flat as id, x, y. The loop condition leaves out an
                        // incomplete group at the end: with 7 numbers it runs for 0 and 3 only.
                        const std::int32_t id = (*chunk->objects)[i];
                        Vector2i size;
                        const std::vector<Color>* colours = _object_colours(id, size);
                        if (!colours) continue;
                        // The stored cell is where the object's anchor stands. An object at (10,
                        // 12) with anchor (1, 2) starts at (9, 10).
                        const Vector2i top_left =
                            Vector2i{(*chunk->objects)[i + 1], (*chunk->objects)[i + 2]} - _objects->anchor(id);
                        for (int y = 0; y < size.y; ++y)
                            for (int x = 0; x < size.x; ++x)
                                lay(cells, top_left.x + x, top_left.y + y, (*colours)[static_cast<std::size_t>(y * size.x + x)]);
                    }
                // Chunk coordinates become cell coordinates here, 32 cells to a side: chunk (-1,
                // 2) starts at cell (-32, 64).
                CellPicture picture = picture_of(cells, {entry.chunk.x * 32, entry.chunk.y * 32});
                // A floor on which nothing was painted never enters the map, so it gets neither a
                // file nor a manifest entry.
                if (!picture.image.is_empty()) floors[entry.chunk.z].push_back(std::move(picture));
            }
        }
        if (counted % PROGRESS_EVERY == 0 && _sinks.out)
            _sinks.out("MINIMAP_OVERVIEW_PROGRESS map=" + map_id + " chunks=" + std::to_string(counted));
    }
    // A map that could not be read whole keeps the overview it had.
    if (failed) return false;
    fs::create_directories(out_folder, ec);
    if (ec || !fs::is_directory(out_folder, ec)) {
        if (_sinks.error) _sinks.error("Cannot create overview directory: " + out_folder);
        return false;
    }
    engine::Value entries = engine::Value::object();
    std::set<std::string> written;
    std::string keys;
    for (const auto& [floor, pictures] : floors) {
        const CellPicture composed = compose(pictures);
        const std::string file = floor_file(floor);
        // The manifest is written only after all pictures are saved, so a failure here leaves the
        // previous overview.json in place, though some pictures may already be new.
        if (!composed.image.save_png((fs::path(out_folder) / file).string())) {
            if (_sinks.error) _sinks.error("Cannot save overview texture: " + (fs::path(out_folder) / file).string());
            return false;
        }
        written.insert(file);
        const float t = TILE_SIZE;
        // Origin and size are converted from cells to map pixels by TILE_SIZE, although the
        // picture itself keeps one pixel per cell.
        entries[std::to_string(floor)] = {
            {"texture_path", packaged_prefix + "/" + file},
            {"origin", {composed.origin.x * t, composed.origin.y * t}},
            {"size", {composed.image.get_width() * t, composed.image.get_height() * t}}};
        keys += (keys.empty() ? "" : ",") + std::to_string(floor);
    }
    const engine::Value manifest{{"format_version", 1},
                                 {"map_id", map_id},
                                 {"tile_size", TILE_SIZE},
                                 {"authored_chunk_count", listed.size()},
                                 {"floors", entries}};
    // A true result from write_file means failure here.
    if (engine::Json::write_file(fs::path(out_folder) / "overview.json", manifest, 1)) {
        if (_sinks.error) _sinks.error("Cannot save overview manifest for " + map_id);
        return false;
    }
    // Old floor pictures are removed last, once the new manifest no longer names them. Files that
    // do not match the floor pattern are left alone, apart from the ".import" neighbour of a
    // removed picture.
    for (const auto& item : fs::directory_iterator(out_folder, ec)) {
        const std::string name = item.path().filename().string();
        if (!name.starts_with("floor_") || !name.ends_with(".png") || written.contains(name) || !item.is_regular_file(ec))
            continue;
        fs::remove(item.path(), ec);
        fs::remove(item.path().string() + ".import", ec);
    }
    if (_sinks.out)
        _sinks.out("MINIMAP_OVERVIEW map=" + map_id + " chunks=" + std::to_string(listed.size()) + " floors=[" + keys + "]");
    return true;
}

}  // namespace tools
