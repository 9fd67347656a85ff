/*
 * Stores themed items in two levels, first by control type and then by item name, with a separate
 * map for each kind of item. Writes go through put, which adds or replaces, and then emit changed;
 * reads go through find_in, which reports a missing item as null. Type variations sit in a map of
 * their own and are not followed by the lookups here, so a caller that wants the base type's items
 * asks for the base and looks again.
 */
#include "engine/ui/Theme.h"

namespace engine {
namespace {

// The maps compare with std::less<>, so the search takes the string_view directly without building
// a std::string. The result points into the map and stays valid until that entry is erased or the
// map is destroyed.
template <class Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

// Builds an owned key just for a new entry. An existing entry is assigned in place, so pointers
// handed out earlier by the find methods stay valid and see the new value.
template <class Map, class V>
void put(Map& map, std::string_view name, V&& value) {
    auto it = map.find(name);
    if (it == map.end())
        map.emplace(std::string(name), std::forward<V>(value));
    else
        it->second = std::forward<V>(value);
}

}  // namespace

// Creates the type's empty entry on first use, which is why the setters use it. Read paths go
// through _find_type instead, so that asking for an unknown type adds nothing.
Theme::TypeItems& Theme::_type(std::string_view type) {
    auto it = _types.find(type);
    if (it == _types.end()) it = _types.emplace(std::string(type), TypeItems{}).first;
    return it->second;
}

const Theme::TypeItems* Theme::_find_type(std::string_view type) const { return find_in(_types, type); }

void Theme::set_color(std::string_view name, std::string_view type, const Color& color) {
    put(_type(type).colors, name, color);
    // Emitted after the store, so a listener that reads the theme back gets the new value. The
    // setters don't compare with the old one, so writing an equal value emits too.
    changed.emit();
}
void Theme::set_constant(std::string_view name, std::string_view type, int value) {
    put(_type(type).constants, name, value);
    changed.emit();
}
void Theme::set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font) {
    put(_type(type).fonts, name, std::move(font));
    changed.emit();
}
void Theme::set_font_size(std::string_view name, std::string_view type, int size) {
    put(_type(type).font_sizes, name, size);
    changed.emit();
}
void Theme::set_icon(std::string_view name, std::string_view type, TextureRef icon) {
    put(_type(type).icons, name, std::move(icon));
    changed.emit();
}
void Theme::set_stylebox(std::string_view name, std::string_view type, StyleBoxRef style) {
    put(_type(type).styleboxes, name, std::move(style));
    changed.emit();
}

// Null covers both an unknown type and a type without this item. The other find methods follow the
// same two steps.
const Color* Theme::find_color(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->colors, name) : nullptr;
}
const int* Theme::find_constant(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->constants, name) : nullptr;
}
const std::shared_ptr<Font>* Theme::find_font(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->fonts, name) : nullptr;
}
const int* Theme::find_font_size(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->font_sizes, name) : nullptr;
}
const TextureRef* Theme::find_icon(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->icons, name) : nullptr;
}
const StyleBoxRef* Theme::find_stylebox(std::string_view name, std::string_view type) const {
    const TypeItems* t = _find_type(type);
    return t ? find_in(t->styleboxes, name) : nullptr;
}

Color Theme::get_color(std::string_view n, std::string_view t) const {
    const Color* c = find_color(n, t);
    // Opaque white stands in for a missing colour. Use find_color where a missing item must be
    // told apart from a stored white.
    return c ? *c : Color{1, 1, 1, 1};
}
int Theme::get_constant(std::string_view n, std::string_view t) const {
    const int* c = find_constant(n, t);
    return c ? *c : 0;
}
StyleBoxRef Theme::get_stylebox(std::string_view n, std::string_view t) const {
    const StyleBoxRef* s = find_stylebox(n, t);
    return s ? *s : nullptr;
}

// An unknown type returns without a signal. The type's entry stays even when its last item goes,
// so get_type_list still names it.
void Theme::clear_color(std::string_view name, std::string_view type) {
    auto it = _types.find(type);
    if (it == _types.end()) return;
    if (auto c = it->second.colors.find(name); c != it->second.colors.end()) it->second.colors.erase(c);
    changed.emit();
}
void Theme::clear_stylebox(std::string_view name, std::string_view type) {
    auto it = _types.find(type);
    if (it == _types.end()) return;
    if (auto s = it->second.styleboxes.find(name); s != it->second.styleboxes.end()) it->second.styleboxes.erase(s);
    changed.emit();
}

void Theme::set_type_variation(std::string_view variation, std::string_view base_type) {
    put(_variations, variation, std::string(base_type));
    changed.emit();
}

// Returns a copy that outlives later changes to the theme, whereas find_type_variation_base avoids
// the copy but points into the map.
std::optional<std::string> Theme::get_type_variation_base(std::string_view variation) const {
    const std::string* base = find_in(_variations, variation);
    if (!base) return std::nullopt;
    return *base;
}

const std::string* Theme::find_type_variation_base(std::string_view variation) const {
    return find_in(_variations, variation);
}

// Names come out sorted, since _types is an ordered map. A variation appears here just when items
// were stored under its own name.
std::vector<std::string> Theme::get_type_list() const {
    std::vector<std::string> out;
    for (const auto& [name, items] : _types) out.push_back(name);
    return out;
}

void Theme::set_default_font(std::shared_ptr<Font> font) {
    _default_font = std::move(font);
    changed.emit();
}

void Theme::set_default_font_size(int size) {
    // Negative sizes become 0, the value that marks the size as not set.
    _default_font_size = size < 0 ? 0 : size;
    changed.emit();
}

// Items of the other theme win on equal names, and items found here alone stay. It writes with
// put, not the setters, so a large merge emits changed once, after everything is in place.
void Theme::merge_with(const Theme& other) {
    for (const auto& [type, items] : other._types) {
        TypeItems& mine = _type(type);
        for (const auto& [k, v] : items.colors) put(mine.colors, k, v);
        for (const auto& [k, v] : items.constants) put(mine.constants, k, v);
        for (const auto& [k, v] : items.fonts) put(mine.fonts, k, v);
        for (const auto& [k, v] : items.font_sizes) put(mine.font_sizes, k, v);
        for (const auto& [k, v] : items.icons) put(mine.icons, k, v);
        for (const auto& [k, v] : items.styleboxes) put(mine.styleboxes, k, v);
    }
    for (const auto& [k, v] : other._variations) put(_variations, k, v);
    // A default that the other theme leaves unset does not erase the one here.
    if (other._default_font) _default_font = other._default_font;
    if (other._default_font_size > 0) _default_font_size = other._default_font_size;
    changed.emit();
}

}  // namespace engine
