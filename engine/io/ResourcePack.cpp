/*
 * Gives read access to the files in a zip archive through an index from plain path to entry
 * number. open() builds that index and leaves out entries whose names are not in plain form or
 * that the caller's filter turns down. Lookups normalise the requested path by the same rules, so
 * different spellings reach the same entry, and read() then fetches the bytes under a lock.
 */
#include "engine/io/ResourcePack.h"

#include <zip.h>

namespace engine {

// Owns the libzip handle; zip_discard closes it without writing anything back.
struct ResourcePack::Archive {
    zip_t* handle = nullptr;
    ~Archive() {
        if (handle) zip_discard(handle);
    }
};

std::optional<std::string> ResourcePack::normalize(std::string_view path) {
    if (path.starts_with("res://")) path.remove_prefix(6);
    if (path.empty() || path.front() == '/') return std::nullopt;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return std::nullopt;
    if (path.size() >= 2 && path[1] == ':') return std::nullopt;  // drive letter
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        if (!out.empty()) out.push_back('/');
        out.append(part);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::unique_ptr<ResourcePack> ResourcePack::open(const std::filesystem::path& file, std::string* error,
                                                 const EntryFilter& filter) {
    const auto fail = [error](std::string why) -> std::unique_ptr<ResourcePack> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    int code = 0;
    zip_t* handle = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        return fail(why);
    }
    std::unique_ptr<ResourcePack> pack(new ResourcePack());
    pack->_file = file;
    // From here the pack owns the handle, so an early return closes it.
    pack->_archive = std::make_unique<Archive>();
    pack->_archive->handle = handle;

    const zip_int64_t count = zip_get_num_entries(handle, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > MAX_ENTRIES) return fail("too many entries");
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        const std::string_view name(raw);
        if (name.ends_with('/')) continue;  // folders
        // Entries must already be in plain form: "a/./b" or "a//b" is refused like "../b".
        const std::optional<std::string> clean = normalize(name);
        if (!clean || *clean != name) {
            ++pack->_refused;
            continue;
        }
        if (filter) {
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            const bool has_mode = zip_file_get_external_attributes(handle, static_cast<zip_uint64_t>(i), 0, &system,
                                                                   &attributes) == 0 &&
                                  system == ZIP_OPSYS_UNIX;
            // Unix archives keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4,
            // octal 100644. The filter gets 0 when no Unix mode is known.
            if (!filter(name, has_mode ? attributes >> 16 : 0)) {
                ++pack->_refused;
                continue;
            }
        }
        pack->_index.emplace(*clean, static_cast<std::uint64_t>(i));
    }
    return pack;
}

ResourcePack::~ResourcePack() = default;

bool ResourcePack::has(std::string_view entry) const {
    const std::optional<std::string> name = normalize(entry);
    return name && _index.count(*name) > 0;
}

std::optional<std::string> ResourcePack::read(std::string_view entry) const {
    const std::optional<std::string> name = normalize(entry);
    if (!name) return std::nullopt;
    const auto found = _index.find(*name);
    if (found == _index.end()) return std::nullopt;

    // The handle has state that libzip does not guard, so one thread at a time opens and reads an
    // entry.
    std::lock_guard lock(_mutex);
    zip_stat_t st;
    zip_stat_init(&st);
    // The announced size is checked before memory of that size is allocated.
    if (zip_stat_index(_archive->handle, found->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > MAX_ENTRY_SIZE)
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(_archive->handle, found->second, 0);
    if (!f) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    std::size_t filled = 0;
    bool ok = true;
    // zip_fread may return less than asked; 0 before the buffer is full means the entry is shorter
    // than announced.
    while (filled < bytes.size()) {
        const zip_int64_t got = zip_fread(f, bytes.data() + filled, bytes.size() - filled);
        if (got <= 0) {
            ok = false;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    // Reading past the announced size surfaces a checksum error for a damaged entry.
    char extra = 0;
    // Only 0 passes: 1 means more data than announced, a negative value an error. An empty entry
    // comes straight to this test.
    if (ok && zip_fread(f, &extra, 1) != 0) ok = false;
    zip_fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

std::vector<std::string> ResourcePack::entries() const {
    std::vector<std::string> out;
    out.reserve(_index.size());
    for (const auto& [name, index] : _index) out.push_back(name);
    return out;
}

// Names the files directly in `dir`, without its path. With "a/b.png", "a/c/d.png" and "ab/e.png",
// asking for "a" gives only "b.png": the slash in the prefix shuts out "ab", and a further slash
// marks a deeper file. An empty `dir` lists the top level.
std::vector<std::string> ResourcePack::list(std::string_view dir) const {
    std::string prefix;
    if (!dir.empty()) {
        const std::optional<std::string> clean = normalize(dir);
        if (!clean) return {};
        prefix = *clean + "/";
    }
    std::vector<std::string> out;
    // Names with the same prefix sit together in the sorted index, so the walk can stop at the
    // first mismatch.
    for (auto it = _index.lower_bound(prefix); it != _index.end() && it->first.starts_with(prefix); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        if (rest.find('/') == std::string_view::npos) out.emplace_back(rest);
    }
    return out;
}

}  // namespace engine
