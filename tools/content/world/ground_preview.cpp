/*
 * Loads the tileset's pictures, finds the rectangle of chunks the floor covers, then paints each
 * chunk's tile records into one image, layer upon layer. A missing tileset file, an unfound map
 * folder or a floor without chunks gives no picture at all, while a tile picture that fails to
 * load or a chunk that can't be read just leaves its cells unpainted.
 */
#include "tools/content/world/ground_preview.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

#include "engine/core/Value.h"
#include "engine/io/Files.h"
#include "src/world/le_bytes.h"
#include "src/world/map_chunk.h"

namespace content {

std::optional<engine::Image> ground_preview(const std::string& root, const std::string& map, int floor, int cell_px) {
    cell_px = std::clamp(cell_px, 1, 32);
    namespace fs = std::filesystem;
    const auto text = engine::Files::read_text(fs::path(root) / "tilesets/global.json");
    if (!text) return std::nullopt;
    const engine::Value tileset = engine::val::parse(*text);
    std::map<int, engine::Image> sources;
    for (const auto& source : engine::val::get_array(tileset, "sources")) {
        auto picture = engine::Image::load((fs::path(root) / engine::val::get_string(source, "texture")).string());
        if (picture) sources[static_cast<int>(engine::val::get_int(source, "id"))] = picture->converted(engine::Image::Format::RGBA8);
    }
    const std::string folder = game::MapChunk::map_folder((fs::path(root) / "data/maps").string(), map);
    if (folder.empty()) return std::nullopt;
    const auto index = game::MapChunk::map_index(folder);
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const auto& [coord, ref] : index) {
        if (coord.z != floor) continue;
        x0 = std::min(x0, coord.x);
        y0 = std::min(y0, coord.y);
        x1 = std::max(x1, coord.x);
        y1 = std::max(y1, coord.y);
    }
    // x0 still at its starting value means no chunk matched the floor, so the size arithmetic
    // below never runs on the INT_MAX and INT_MIN starting values.
    if (x0 == INT_MAX) return std::nullopt;
    const int CHUNK_PX = 32 * cell_px;
    engine::Image out((x1 - x0 + 1) * CHUNK_PX, (y1 - y0 + 1) * CHUNK_PX);
    for (const auto& [coord, ref] : index) {
        if (coord.z != floor) continue;
        const auto chunk = game::MapChunk::read(ref);
        if (!chunk) continue;
        for (const auto& layer : chunk->layers) {
            if (layer.name == "ManualFog") continue;
            // Layer data is a 2-byte head followed by 12-byte records: x, y, source id, column and
            // row, each a 16-bit number. The last 2 bytes of a record aren't used here, and a
            // cut-off record at the end is skipped.
            for (std::size_t at = 2; at + 12 <= layer.data.size(); at += 12) {
                const std::uint8_t* e = layer.data.data() + at;
                const auto source = sources.find(game::le_i16_at(e + 4));
                if (source == sources.end()) continue;
                const int col = game::le_i16_at(e + 6);
                const int row = game::le_i16_at(e + 8);
                // Subtracting x0 puts the westmost chunk at pixel 0 even when chunk coordinates
                // are negative: with x0 = -3, cell 5 of chunk -2 at 32 pixels lands at 1024 + 160
                // = 1184.
                const int px = (coord.x - x0) * CHUNK_PX + game::le_i16_at(e) * cell_px;
                const int py = (coord.y - y0) * CHUNK_PX + game::le_i16_at(e + 2) * cell_px;
                if (cell_px == 32) {
                    out.blend_rect(source->second, {col * 32, row * 32, 32, 32}, {px, py});
                    continue;
                }
                // Shrinking picks one source pixel per output pixel instead of averaging. At 8
                // pixels a cell the step is 4, so columns 2, 6, 10 up to 30 of the tile are read.
                const int step = 32 / cell_px;
                for (int sy = 0; sy < cell_px; ++sy)
                    for (int sx = 0; sx < cell_px; ++sx)
                        out.blend_rect(source->second, {col * 32 + sx * step + step / 2, row * 32 + sy * step + step / 2, 1, 1},
                                       {px + sx, py + sy});
            }
        }
    }
    return out;
}

}  // namespace content
