/*
 * Gives each distinct text run a picture id and caches the glyph bitmaps and drawing fonts used to
 * paint it. A painter calls begin_painting first and then bitmap for its glyphs, since that first
 * call is the one place where bitmaps are dropped. Fonts are held weakly, so their users decide
 * how long they live.
 */
#include "engine/text/BakedRuns.h"

#include <functional>
#include <string_view>

#include "engine/text/FontFace.h"

namespace engine {
namespace {

// The result depends on the order of the calls, so equal values in different fields, such as two
// swapped colours, still tend to hash apart.
std::size_t mix(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

std::size_t mix(std::size_t h, float v) { return mix(h, std::hash<float>{}(v)); }

std::size_t mix(std::size_t h, const Color& c) { return mix(mix(mix(mix(h, c.r), c.g), c.b), c.a); }

std::size_t hash_style(std::size_t h, const TextStyle& s) {
    h = mix(mix(mix(h, s.color), s.outline_color), s.shadow_color);
    h = mix(mix(h, s.shadow_offset.x), s.shadow_offset.y);
    return mix(mix(h, static_cast<std::size_t>(s.outline_size)), static_cast<std::size_t>(s.shadow_outline_size));
}

}  // namespace

std::size_t BakedRuns::Hash::operator()(const RunKey& k) const noexcept {
    const TextRun& r = k.run;
    std::size_t h = mix(std::hash<std::string_view>{}(r.text), static_cast<std::size_t>(k.font));
    h = mix(mix(h, static_cast<std::size_t>(r.font_size)), static_cast<std::size_t>(r.alignment));
    h = mix(mix(h, r.width), static_cast<std::size_t>(r.max_lines));
    // Packs both flags into one number: multiline without ellipsis gives 2, both together give 3.
    h = mix(h, static_cast<std::size_t>(r.multiline) * 2 + static_cast<std::size_t>(r.ellipsis));
    return hash_style(mix(h, static_cast<std::size_t>(r.outline_size)), k.style);
}

std::size_t BakedRuns::Hash::operator()(const FontKey& k) const noexcept {
    return hash_style(static_cast<std::size_t>(k.font), k.style);
}

std::size_t BakedRuns::Hash::operator()(const GlyphAtlas::Key& k) const noexcept {
    std::size_t h = mix(static_cast<std::size_t>(k.face), static_cast<std::size_t>(k.size));
    return mix(mix(h, static_cast<std::size_t>(k.glyph)), static_cast<std::size_t>(k.outline));
}

std::uint32_t BakedRuns::id_of(const RunKey& key) {
    if (auto found = _runs.find(key); found != _runs.end()) return found->second;
    // _next_id is not reset here, so a run seen again after the clear gets a new id instead of one
    // that may name another picture.
    if (_runs.size() >= MAX_RUNS) _runs.clear();
    if (_next_id == 0) _next_id = 1;  // after four billion runs: 0 stays unused
    return _runs.emplace(key, _next_id++).first->second;
}

void BakedRuns::begin_painting() {
    // Done here and not in bitmap, whose returned references would dangle. One painting may
    // therefore push the map past MAX_BITMAPS.
    if (_bitmaps.size() >= MAX_BITMAPS) _bitmaps.clear();
}

const GlyphBitmap& BakedRuns::bitmap(const FontFace& face, int size, std::uint32_t glyph, int outline) {
    const GlyphAtlas::Key key{face.id(), size, glyph, outline};
    if (auto found = _bitmaps.find(key); found != _bitmaps.end()) return found->second;
    return _bitmaps.emplace(key, face.rasterise(glyph, size, outline)).first->second;
}

std::shared_ptr<Font> BakedRuns::font(const FontKey& key) const {
    auto found = _fonts.find(key);
    return found == _fonts.end() ? nullptr : found->second.lock();
}

void BakedRuns::keep_font(const FontKey& key, const std::shared_ptr<Font>& font) {
    // Dead entries go first. Only if 256 fonts are still in use is the map emptied, which destroys
    // none of them.
    if (_fonts.size() >= MAX_FONTS) std::erase_if(_fonts, [](const auto& kv) { return kv.second.expired(); });
    if (_fonts.size() >= MAX_FONTS) _fonts.clear();
    _fonts[key] = font;
}

}  // namespace engine
