/*
 * Reads a JSON table of icon names once, in the constructor, and answers lookups from the maps
 * built there. Each set holds its names with their code points, and a font whose first face is the
 * set's own. Trouble found while loading goes into _problems; the lookups read only _sets and give
 * an empty, null or zero result for what they do not find.
 */
#include "engine/text/IconFont.h"

#include "engine/core/Value.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {
// The range is checked on 64 bits, before the cast to char32_t: 0x100000041 would otherwise wrap
// round to 0x41, the letter A. Surrogates (0xD800 to 0xDFFF) are not characters and have no valid
// UTF-8 form.
bool valid_code_point(std::int64_t c) { return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }
}  // namespace

IconFont::IconFont(FontLibrary& library, std::string_view table) {
    const std::string table_path = FontLibrary::packaged_path(table);
    std::string error;
    // The table is read through the library's files, like the faces.
    auto face_of = [&](const std::string& file) { return library.face(file, &error); };

    std::optional<std::string> text = library.read(table_path);
    if (!text) {
        _problems.push_back({"asset_missing", table_path});
        return;
    }
    bool ok = false;
    // A table over the size limit is not parsed at all; ok stays false, so it is reported as
    // invalid below.
    const Value doc = text->size() <= MAX_TABLE_BYTES ? val::parse(*text, &ok) : Value();
    if (!ok || !doc.is_object() || !val::get(doc, "sets").is_object()) {
        _problems.push_back({"asset_invalid", table_path});
        return;
    }
    const Value faces = val::get_object(doc, "faces");
    for (const auto& [set_name, entries] : val::get(doc, "sets").items()) {
        if (!entries.is_object()) {
            _problems.push_back({"asset_invalid", table_path});
            continue;
        }
        Set set;
        for (const auto& [name, code] : entries.items()) {
            // An entry with an unusable code is left out without recording a problem, and the rest
            // of the set still loads.
            if (!val::is_whole_number(code)) continue;
            const auto c = code.get<std::int64_t>();
            if (valid_code_point(c)) set.glyphs.emplace(name, static_cast<char32_t>(c));
        }
        const std::string file = val::get_string(faces, set_name);
        if (file.empty()) {
            _problems.push_back({"asset_invalid", table_path});
        } else if (auto face = face_of(file)) {
            // The interface faces follow, for the spaces and letters set between icons.
            std::vector<std::shared_ptr<const FontFace>> faces{face};
            for (auto& f : library.fallback_faces()) faces.push_back(std::move(f));
            set.font = library.font_of_faces(std::move(faces));
        } else {
            _problems.push_back({"asset_missing", FontLibrary::packaged_path(file)});
        }
        // A set is kept even without a face: its names still resolve to code points, while font
        // gives null for it.
        _sets.emplace(set_name, std::move(set));
    }
}

std::optional<char32_t> IconFont::code_point(std::string_view set, std::string_view name) const {
    auto s = _sets.find(set);
    if (s == _sets.end()) return std::nullopt;
    auto g = s->second.glyphs.find(name);
    if (g == s->second.glyphs.end()) return std::nullopt;
    return g->second;
}

std::string IconFont::glyph(std::string_view set, std::string_view name) const {
    auto c = code_point(set, name);
    return c ? utf8::encode(*c) : std::string();
}

std::shared_ptr<TextFont> IconFont::font(std::string_view set) const {
    auto s = _sets.find(set);
    return s == _sets.end() ? nullptr : s->second.font;
}

// The names come out sorted, as _sets is an ordered map.
std::vector<std::string> IconFont::set_names() const {
    std::vector<std::string> names;
    for (const auto& [name, set] : _sets) names.push_back(name);
    return names;
}

std::size_t IconFont::glyph_count(std::string_view set) const {
    auto s = _sets.find(set);
    return s == _sets.end() ? 0 : s->second.glyphs.size();
}

}  // namespace engine
