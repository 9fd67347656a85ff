#include "engine/text/FontLibrary.h"

#include <mutex>

#include "engine/io/Files.h"
#include "engine/io/ResourcePackSet.h"

namespace engine {
namespace {
std::string features_key(const std::vector<FontFeature>& features) {
    std::string key;
    for (const FontFeature& f : features) key += (f.enabled ? "+" : "-") + f.tag + ",";
    return key;
}

// Faces read from the same file on disk are one face for the whole program while anyone holds
// it: several parts of the interface keep a library of their own, and the fallbacks alone are
// about 15 MB of font bytes that every library would otherwise read again.
class SharedFaces {
public:
    static SharedFaces& get() {
        static SharedFaces faces;
        return faces;
    }
    std::shared_ptr<const FontFace> find(const std::string& key) {
        const std::lock_guard lock(_mutex);
        const auto it = _faces.find(key);
        return it == _faces.end() ? nullptr : it->second.lock();
    }
    void keep(const std::string& key, const std::shared_ptr<const FontFace>& face) {
        const std::lock_guard lock(_mutex);
        std::erase_if(_faces, [](const auto& entry) { return entry.second.expired(); });
        _faces[key] = face;
    }

private:
    std::mutex _mutex;
    std::map<std::string, std::weak_ptr<const FontFace>> _faces;
};

// The file's identity for sharing: its path, size and time, so a file rewritten in place is read anew.
std::string disk_key(const std::filesystem::path& source) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(source, ec);
    if (ec) return {};
    return source.string() + "|" + std::to_string(size) + "|" + std::to_string(time.time_since_epoch().count());
}
}  // namespace

FontLibrary::FontLibrary(const ResourcePackSet& files, std::shared_ptr<TextCache> cache)
    : _files(files), _cache(cache ? std::move(cache) : TextCache::create()) {}

std::string FontLibrary::packaged_path(std::string_view name) {
    constexpr std::string_view scheme = "res://";
    if (name.substr(0, scheme.size()) == scheme) name.remove_prefix(scheme.size());
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return std::string(FONTS_DIR) + "/" + std::string(name);
}

std::optional<std::string> FontLibrary::read(std::string_view packaged) const { return _files.read(packaged); }

std::optional<std::vector<std::uint8_t>> FontLibrary::read_bytes(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    // A packaged file is read straight into the buffer the face keeps (fonts are megabytes); a file
    // served from a resource pack goes through the pack. The pack set confines both to their roots.
    const std::filesystem::path source = _files.source_of(path);
    if (source.empty()) return std::nullopt;
    if (source.filename() == std::filesystem::path(path).filename()) {
        return Files::read_bytes(source, nullptr, MAX_FONT_BYTES);
    }
    std::optional<std::string> text = _files.read(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::shared_ptr<const FontFace> FontLibrary::face(std::string_view name, std::string* error) {
    const std::string path = packaged_path(name);
    auto it = _faces.find(path);
    if (it == _faces.end()) {
        FaceSlot slot;
        const std::filesystem::path source = path.empty() ? std::filesystem::path() : _files.source_of(path);
        const bool on_disk = !source.empty() && source.filename() == std::filesystem::path(path).filename();
        const std::string key = on_disk ? disk_key(source) : std::string();
        if (!key.empty()) slot.face = SharedFaces::get().find(key);
        if (!slot.face) {
            if (on_disk && !key.empty()) {
                // Mapped, not read: a fallback face is megabytes of which a few pages are used.
                slot.face = FontFace::load_mapped(source, path, &slot.error);
                if (slot.face) SharedFaces::get().keep(key, slot.face);
            } else if (std::optional<std::vector<std::uint8_t>> bytes = read_bytes(path); !bytes) {
                slot.error = "font not found: " + path;
            } else {
                slot.face = FontFace::load_memory(std::move(*bytes), path, &slot.error);
            }
        }
        it = _faces.emplace(path, std::move(slot)).first;
    }
    if (!it->second.face && error) *error = it->second.error;
    return it->second.face;
}

std::vector<std::shared_ptr<const FontFace>> FontLibrary::fallback_faces() {
    std::vector<std::shared_ptr<const FontFace>> faces;
    for (const std::string& name : _fallback_names) {
        if (auto f = face(name)) faces.push_back(std::move(f));
    }
    return faces;
}

std::shared_ptr<TextFont> FontLibrary::font(std::string_view name, const std::vector<FontFeature>& features,
                                            std::string* error) {
    const std::string key = packaged_path(name) + "|" + features_key(features);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    auto primary = face(name, error);
    if (!primary) return nullptr;
    std::vector<std::shared_ptr<const FontFace>> faces{primary};
    for (auto& f : fallback_faces()) faces.push_back(std::move(f));
    auto made = TextFont::create(std::move(faces), _cache, features);
    _fonts.emplace(key, made);
    return made;
}

std::shared_ptr<TextFont> FontLibrary::font_of_faces(std::vector<std::shared_ptr<const FontFace>> faces,
                                                     const std::vector<FontFeature>& features) {
    std::erase(faces, nullptr);
    if (faces.empty()) return nullptr;
    std::string key = "faces:";
    for (const auto& f : faces) key += std::to_string(f->id()) + ",";
    key += "|" + features_key(features);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    auto made = TextFont::create(std::move(faces), _cache, features);
    _fonts.emplace(key, made);
    return made;
}

std::shared_ptr<TextFont> FontLibrary::default_font() {
    if (auto f = font(DEFAULT_FONT)) return f;
    // A build without the interface font still shows text with whatever fallback exists.
    auto faces = fallback_faces();
    return faces.empty() ? nullptr : font_of_faces(std::move(faces));
}

}  // namespace engine
