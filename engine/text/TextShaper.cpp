#include "engine/text/TextShaper.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

std::uint16_t face_for(const std::vector<std::shared_ptr<const FontFace>>& faces, char32_t c) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->has_glyph(c)) return static_cast<std::uint16_t>(i);
    }
    return 0;  // the primary face draws its box for a character nobody has
}

// The first face with every character of the cluster; else the base letter's face.
std::uint16_t face_for(const std::vector<std::shared_ptr<const FontFace>>& faces, const std::vector<char32_t>& cluster) {
    if (cluster.size() > 1) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) {
                    // Joiners and variation selectors are never drawn: a face need not have them.
                    return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x200C || faces[i]->has_glyph(c);
                }))
                return static_cast<std::uint16_t>(i);
        }
    }
    return face_for(faces, cluster.front());
}

// A mark that no face has would draw a box on its letter: the letter stays alone instead.
void drop_missing_marks(std::vector<ShapedGlyph>& glyphs, std::size_t first) {
    std::unordered_set<std::uint32_t> drawn;
    for (std::size_t i = first; i < glyphs.size(); ++i)
        if (glyphs[i].glyph != 0) drawn.insert(glyphs[i].cluster);
    glyphs.erase(std::remove_if(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.end(),
                                [&](const ShapedGlyph& g) { return g.glyph == 0 && drawn.contains(g.cluster); }),
                 glyphs.end());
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

    // Text goes by character clusters (a base and the marks after it): a cluster takes the first face
    // that has all of its characters, so an accent is never drawn from a face other than its letter's.
    std::size_t pos = 0, segment_begin = 0;
    std::uint16_t segment_face = 0;
    bool started = false;
    const auto shape_segment = [&](std::size_t end) {
        const std::size_t first = run.glyphs.size();
        faces[segment_face]->shape(text, segment_begin, end, size, features, run.glyphs);
        for (std::size_t i = first; i < run.glyphs.size(); ++i) run.glyphs[i].face_index = segment_face;
        drop_missing_marks(run.glyphs, first);
    };
    while (pos < text.size()) {
        const std::size_t at = pos;
        std::vector<char32_t> cluster{utf8::decode(text, pos)};
        for (std::size_t next = pos; next < text.size();) {
            const char32_t c = utf8::decode(text, next);
            if (!utf8::is_combining(c)) break;
            cluster.push_back(c);
            pos = next;
        }
        const std::uint16_t face = face_for(faces, cluster);
        if (!started) {
            segment_face = face;
            started = true;
        } else if (face != segment_face) {
            shape_segment(at);
            segment_begin = at;
            segment_face = face;
        }
    }
    shape_segment(text.size());
    build_clusters(run);
    return run;
}

}  // namespace engine
