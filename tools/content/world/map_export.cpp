#include "tools/content/world/map_export.h"

#include <nlohmann/json.hpp>

namespace content {

namespace {
std::string number(int v) {
    return v < 0 ? "m" + std::to_string(-static_cast<long long>(v)) : std::to_string(v);
}
}  // namespace

std::string MapExport::chunk_key(const game::ChunkCoord& coord) {
    return number(coord.x) + "_" + number(coord.y) + "_" + number(coord.z);
}

std::vector<std::uint8_t> MapExport::build(const MapBuilder& builder, const std::string& name, int map_id) {
    // A sorted object type, so the file's keys come out in order whatever the entries' own order.
    nlohmann::json chunks = nlohmann::json::object();
    for (const auto& [coord, entry] : builder.server_entries())
        chunks[chunk_key(coord)] = nlohmann::json::parse(entry.dump());
    const nlohmann::json out{{"name", name},
                             {"map_id", map_id},
                             {"chunk_size", game::ChunkCoord::CHUNK_SIZE},
                             {"chunks", std::move(chunks)}};
    const std::string text = out.dump() + "\n";
    return {text.begin(), text.end()};
}

}  // namespace content
