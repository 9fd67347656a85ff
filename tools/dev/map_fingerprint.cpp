/*
 * Hashes a map's server and region files one by one, then hashes the list of labels and digests
 * into a single value. An empty string means that no fingerprint could be made, so callers must
 * not take two empty results for equal maps.
 */
#include "tools/dev/map_fingerprint.h"

#include <algorithm>
#include <utility>

#include "engine/core/Value.h"
#include "engine/io/Sha256.h"

namespace tools {

namespace fs = std::filesystem;

std::string MapFingerprint::for_map(const MapServerData& data, const fs::path& data_root, const std::string& map_name) {
    const std::string server = data.directory(map_name);
    if (server.empty()) return {};
    return from_directories(server, data_root / "data" / "maps" / map_name);
}

// The extension comes without its dot and case counts: "a.b.qmap" matches "qmap", "a.QMAP" does
// not. A missing directory gives an empty list.
std::vector<std::string> MapFingerprint::files_with_extension(const fs::path& directory, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(directory, ec)) {
        const std::string name = item.path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, extension) != 0) continue;
        if (item.is_regular_file(ec)) names.push_back(name);
    }
    // std::string compares bytes; UTF-8 byte order is code-point order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MapFingerprint::from_directories(const fs::path& server_directory, const fs::path& file_directory) {
    std::error_code ec;
    if (!fs::is_regular_file(server_directory / "index.json", ec) || !fs::is_directory(file_directory, ec)) return {};
    const std::vector<std::string> regions = files_with_extension(file_directory, "qmap");
    // Region files are required, while a server directory without qsrv files is accepted.
    if (regions.empty()) return {};
    // Labels hold no absolute path, so moving the folders keeps the result; the prefixes tell
    // equal names apart.
    std::vector<std::pair<std::string, fs::path>> labelled{{"index.json", server_directory / "index.json"}};
    for (const std::string& name : files_with_extension(server_directory, "qsrv"))
        labelled.emplace_back("entries/" + name, server_directory / name);
    for (const std::string& name : regions) labelled.emplace_back("files/" + name, file_directory / name);

    engine::Sha256 running;
    for (const auto& [label, path] : labelled) {
        // An empty or unreadable file voids the whole fingerprint instead of being left out.
        if (fs::file_size(path, ec) == 0 || ec) return {};
        const std::string digest = engine::Sha256::hex_of_file(path);
        // SHA-256 is 32 bytes, so 64 hex digits.
        if (digest.size() != 64) return {};
        // Compact JSON of [label, digest], so a label with quotes or controls stays one value.
        running.update(engine::Value::array({label, digest}).dump(-1, ' ', false,
                                                                  engine::Value::error_handler_t::replace));
        running.update(std::string_view("\n"));
    }
    return running.finish_hex();
}

}  // namespace tools
