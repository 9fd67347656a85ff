#include "engine/text/TextShaper.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

std::uint16_t face_for(const std::vector<std::shared_ptr<const FontFace>>& faces, char32_t c) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->has_glyph(c)) return static_cast<std::uint16_t>(i);
    }
    return 0;  // the primary face draws its box for a character nobody has
}

// Text order clusters from glyphs (which carry the byte offset of their cluster).
void build_clusters(ShapedRun& run) {
    std::map<std::uint32_t, float> advance_by_cluster;
    for (const ShapedGlyph& g : run.glyphs) advance_by_cluster[g.cluster] += g.x_advance;
    float x = 0.0f;
    run.clusters.reserve(advance_by_cluster.size());
    for (auto it = advance_by_cluster.begin(); it != advance_by_cluster.end(); ++it) {
        auto next = std::next(it);
        ShapedRun::Cluster c;
        c.begin = it->first;
        c.end = next == advance_by_cluster.end() ? static_cast<std::uint32_t>(run.text_size) : next->first;
        c.x = x;
        c.advance = it->second;
        x += c.advance;
        run.clusters.push_back(c);
    }
    run.width = x;
}

}  // namespace

ShapedRun shape_text(const std::vector<std::shared_ptr<const FontFace>>& faces,
                     const std::vector<FontFeature>& features, std::string_view source, int size) {
    ShapedRun run;
    run.text_size = source.size();
    if (faces.empty() || source.empty()) return run;

    // Same length, so clusters still index the caller's text.
    std::string text(source);
    for (char& ch : text) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
    }

    std::size_t pos = 0, segment_begin = 0;
    std::uint16_t segment_face = 0;
    bool started = false;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const char32_t c = utf8::decode(text, pos);
        const std::uint16_t face =
            started && utf8::is_combining(c) ? segment_face : face_for(faces, c);
        if (!started) {
            segment_face = face;
            started = true;
        } else if (face != segment_face) {
            const std::size_t first = run.glyphs.size();
            faces[segment_face]->shape(text, segment_begin, at, size, features, run.glyphs);
            for (std::size_t i = first; i < run.glyphs.size(); ++i) run.glyphs[i].face_index = segment_face;
            segment_begin = at;
            segment_face = face;
        }
    }
    const std::size_t first = run.glyphs.size();
    faces[segment_face]->shape(text, segment_begin, text.size(), size, features, run.glyphs);
    for (std::size_t i = first; i < run.glyphs.size(); ++i) run.glyphs[i].face_index = segment_face;
    build_clusters(run);
    return run;
}

}  // namespace engine
