/*
 * Reads the server's chunk entries of one map from its region_*.qsrv files. entries() finds the
 * folder through directory(), takes each file's index from game::MapChunk and hands the stored
 * bytes to decode_entry(), which inflates the zlib stream and parses the JSON. An entry that
 * cannot be decoded becomes an empty object instead of an error, so a caller still sees its
 * coordinate. Nothing is cached: a second call reads the disk again.
 */
#include "tools/dev/map_server_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <zlib.h>

#include "engine/io/Paths.h"
#include "src/world/map_chunk.h"
#include "tools/dev/map_names.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The whole stream inflated, or nothing when it is damaged, unfinished or grows past the cap.
std::optional<std::string> inflate_capped(const std::string& stream, std::size_t cap) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char block[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        // Damaged data, a missing dictionary and an empty input all leave here; the status check
        // after inflateEnd turns them into nothing.
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(block, sizeof block - z.avail_out);
        // The size is tested after the append, so out can pass the cap by up to one 64 KiB block
        // before the loop ends. The test covers the last block too, which makes a finished but
        // oversized stream fail. Input used up with room left in the block means a cut stream,
        // while a full block may still have output waiting and goes round again.
        if (out.size() > cap) status = Z_BUF_ERROR;
        else if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) status = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

MapServerData::MapServerData(std::string maps_root) : _root(std::move(maps_root)) {}

MapServerData MapServerData::standard() {
    return MapServerData((engine::Paths::data_root() / "server" / "data" / "maps").lexically_normal().string());
}

std::string MapServerData::directory(const std::string& map_name) const {
    if (!is_map_id(map_name)) return {};
    return (fs::absolute(fs::path(_root)) / map_name).lexically_normal().string();
}

engine::Value MapServerData::decode_entry(const std::string& stream) {
    const std::optional<std::string> text = inflate_capped(stream, MAX_ENTRY_BYTES);
    if (!text) return engine::Value::object();
    bool ok = false;
    engine::Value entry = engine::val::parse(*text, &ok);
    return ok && entry.is_object() ? entry : engine::Value::object();
}

ServerChunkEntries MapServerData::entries(const std::string& map_name) const {
    ServerChunkEntries result;
    const std::string folder = directory(map_name);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return result;
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (name.starts_with("region_") && name.ends_with(".qsrv") && item.is_regular_file(ec)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());  // a later file wins a chunk both hold
    for (const std::string& name : names) {
        const std::string path = (fs::path(folder) / name).string();
        const game::RegionIndex index = game::MapChunk::read_region_index(path);
        std::ifstream file(path, std::ios::binary);
        for (const auto& [coord, span] : index) {
            engine::Value entry = engine::Value::object();
            // The stored length is held to the cap before the buffer is allocated, so a wrong
            // index cannot ask for a huge string.
            if (span.length > 0 && static_cast<std::uint64_t>(span.length) <= MAX_ENTRY_BYTES && file) {
                std::string bytes(static_cast<std::size_t>(span.length), '\0');
                file.clear();
                file.seekg(span.offset);
                if (file.read(bytes.data(), span.length)) entry = decode_entry(bytes);
            }
            result[coord] = std::move(entry);
        }
    }
    return result;
}

}  // namespace tools
