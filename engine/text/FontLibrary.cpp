#include "engine/text/FontLibrary.h"

#include "engine/io/Files.h"
#include "engine/io/ResourcePackSet.h"

namespace engine {
namespace {
std::string features_key(const std::vector<FontFeature>& features) {
    std::string key;
    for (const FontFeature& f : features) key += (f.enabled ? "+" : "-") + f.tag + ",";
    return key;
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
        std::optional<std::vector<std::uint8_t>> bytes = read_bytes(path);
        if (!bytes) {
            slot.error = "font not found: " + path;
        } else {
            slot.face = FontFace::load_memory(std::move(*bytes), path, &slot.error);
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
