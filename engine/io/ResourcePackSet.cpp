/*
 * Layers mounted packs over a packaged folder and answers lookups by path. Incoming paths are
 * normalized first, and one that is refused counts as absent before a pack or the disk is touched.
 * Lookups ask the packs under a shared lock and turn to the folder once it is released, while
 * mount takes the lock exclusively to append.
 */
#include "engine/io/ResourcePackSet.h"

#include "engine/io/Files.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

ResourcePackSet::ResourcePackSet(fs::path packaged_root) : _root(std::move(packaged_root)) {}
ResourcePackSet::~ResourcePackSet() = default;

bool ResourcePackSet::mount(const fs::path& pack_file, std::string* error, const ResourcePack::EntryFilter& filter) {
    std::unique_ptr<ResourcePack> pack = ResourcePack::open(pack_file, error, filter);
    if (!pack) return false;
    // Taken only after the archive is open, so slow opening holds up no reader and a failed one
    // leaves _packs untouched.
    std::unique_lock lock(_mutex);
    _packs.push_back(std::move(pack));
    return true;
}

std::size_t ResourcePackSet::pack_count() const {
    std::shared_lock lock(_mutex);
    return _packs.size();
}

// Expects a normalized path, because joining an absolute one with / would replace _root. An empty
// root means there is no folder; without that check the path would resolve against the working
// directory. The error_code form answers false on a disk error instead of throwing.
std::optional<fs::path> ResourcePackSet::packaged_file(std::string_view clean) const {
    if (_root.empty()) return std::nullopt;
    fs::path file = _root / fs::path(std::string(clean));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

bool ResourcePackSet::exists(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return false;
    {
        std::shared_lock lock(_mutex);
        for (const auto& pack : _packs)
            if (pack->has(*clean)) return true;
    }
    return packaged_file(*clean).has_value();
}

std::optional<std::string> ResourcePackSet::read(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return std::nullopt;
    {
        std::shared_lock lock(_mutex);
        // Walks backwards so the newest mount answers: with A mounted before B and both holding
        // x.png, B's bytes are returned.
        for (auto it = _packs.rbegin(); it != _packs.rend(); ++it)
            if ((*it)->has(*clean)) return (*it)->read(*clean);  // a damaged entry does not fall through
    }
    const std::optional<fs::path> file = packaged_file(*clean);
    if (!file) return std::nullopt;
    return Files::read_text(*file, nullptr, MAX_FILE_SIZE);
}

std::vector<std::string> ResourcePackSet::list(std::string_view dir) const {
    std::vector<std::string> out;
    // Stays unset for the top folder, since normalize refuses an empty path and would otherwise
    // make the top look invalid.
    std::optional<std::string> clean;
    if (!dir.empty()) {
        clean = ResourcePack::normalize(dir);
        if (!clean) return out;
    }
    {
        std::shared_lock lock(_mutex);
        for (const auto& pack : _packs) {
            std::vector<std::string> names = pack->list(clean.value_or(""));
            out.insert(out.end(), std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
        }
    }
    if (!_root.empty()) {
        const fs::path folder = clean ? _root / fs::path(*clean) : _root;
        std::error_code ec;
        // A folder that is missing on disk sets ec and the loop body never runs, so names found in
        // packs are still returned.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) out.push_back(it->path().filename().string());
    }
    // unique removes only neighbouring duplicates, so the sort must come first; a name held by two
    // packs and the folder is then listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

fs::path ResourcePackSet::source_of(std::string_view path) const {
    const std::optional<std::string> clean = ResourcePack::normalize(path);
    if (!clean) return {};
    {
        std::shared_lock lock(_mutex);
        // Must keep the same order as read, or the file named here would not be the one that
        // supplies the bytes.
        for (auto it = _packs.rbegin(); it != _packs.rend(); ++it)
            if ((*it)->has(*clean)) return (*it)->file();
    }
    return packaged_file(*clean).value_or(fs::path{});
}

}  // namespace engine
