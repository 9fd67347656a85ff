// Theme lookups of a control: overrides, then the themes of its ancestors, the
// project-wide theme and the engine's default theme.
#include <map>
#include <vector>

#include "engine/ui/Control.h"
#include "engine/ui/ControlKinds.h"
#include "engine/ui/Gui.h"
#include "engine/ui/StyleBoxEmpty.h"

namespace engine {

// One map per kind of item, all created together on the first override. The transparent
// std::less<> lets a string_view be looked up without building a std::string.
struct Control::Overrides {
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, int, std::less<>> constants;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    std::map<std::string, int, std::less<>> font_sizes;
    std::map<std::string, TextureRef, std::less<>> icons;
    std::map<std::string, StyleBoxRef, std::less<>> styleboxes;
};

namespace {

// Returns a pointer into the map, or null when the name has no entry, so a stored null font can be
// told from no entry at all.
template <class Map>
const typename Map::mapped_type* find_override(const Map& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

template <class Map, class V>
void put_override(Map& map, std::string_view name, V&& value) {
    auto it = map.find(name);
    if (it == map.end()) map.emplace(std::string(name), std::forward<V>(value));
    else it->second = std::forward<V>(value);
}

template <class Map>
bool erase_override(Map& map, std::string_view name) {
    auto it = map.find(name);
    if (it == map.end()) return false;
    map.erase(it);
    return true;
}

// The themes in force for a control, nearest first, held without a heap block while they are
// few (as they always are): a lookup walks them for each name asked, and a panel being measured
// asks many.
struct ThemeChain {
    static constexpr int INLINE = 16;
    const Theme* items[INLINE] = {};
    int count = 0;
    std::vector<const Theme*> spill;  // all of them, once past INLINE
    // The 17th theme moves the chain to the heap: the 16 inline pointers are copied to spill, then
    // the new one follows. From then on spill alone is read.
    void add(const Theme* theme) {
        if (spill.empty() && count < INLINE) {
            items[count++] = theme;
            return;
        }
        if (spill.empty()) spill.assign(items, items + count);
        spill.push_back(theme);
    }
    [[nodiscard]] const Theme* const* begin() const { return spill.empty() ? items : spill.data(); }
    [[nodiscard]] const Theme* const* end() const { return spill.empty() ? items + count : spill.data() + spill.size(); }
};

// Order decides priority: the control's own theme, those of its ancestors going up, the project
// theme, then the default theme. The chain holds bare pointers borrowed from their owners, so it
// must not outlive the lookup it was filled for.
void fill_chain(const Control& control, ThemeChain& chain) {
    const Gui* gui = control.get_gui();
    // Which node classes are controls is known to any tree's table; one met on the way up (a
    // control not yet in the tree under one that is) answers for the rest of the walk, sparing a cast.
    ControlKinds* kinds = gui ? &gui->control_kinds() : nullptr;
    if (control.get_theme()) chain.add(control.get_theme().get());
    for (const Node* n = control.get_parent(); n; n = n->get_parent()) {
        const Control* c = kinds ? kinds->as_control(*n) : dynamic_cast<const Control*>(n);
        if (!c) continue;
        if (c->get_theme()) chain.add(c->get_theme().get());
        if (!kinds)
            if (const Gui* met = c->get_gui()) kinds = &met->control_kinds();
    }
    // A control without a Gui of its own gets neither of these, even when an ancestor supplied one
    // for kinds; names its ancestors' themes lack then end in the getters' fixed fallbacks.
    if (gui) {
        if (gui->get_project_theme()) chain.add(gui->get_project_theme().get());
        if (gui->get_default_theme()) chain.add(gui->get_default_theme().get());
    }
}

// Theme types to try, most specific first, with the variations resolved through `chain`.
struct ThemeTypes {
    static constexpr int MAX = 12;
    std::string_view types[MAX];
    int count = 0;
    // Names beyond the twelfth are ignored. The entries are views, so the strings behind them must
    // live as long as the list.
    void add(std::string_view t) {
        if (count < MAX && !t.empty()) types[count++] = t;
    }
};

// A named type is tried with its variation bases and nothing else. With no type named, the
// control's own variation and its bases come first, then the class types. If TooltipLabel is a
// variation of Label, asking for it tries TooltipLabel, then Label.
ThemeTypes types_of(const Control& control, std::string_view type, const ThemeChain& chain,
                    const std::vector<std::string_view>& class_types) {
    ThemeTypes list;
    auto add_with_bases = [&](std::string_view current) {
        // The limit of eight steps ends the walk even if themes base types on each other in a
        // circle: A on B and B on A gives A, B, A, B and so on, then stops.
        for (int depth = 0; depth < 8 && !current.empty(); ++depth) {
            list.add(current);
            std::string_view next;
            for (const Theme* theme : chain) {
                if (const std::string* base = theme->find_type_variation_base(current)) {
                    next = *base;
                    break;
                }
            }
            current = next;
        }
    };
    if (!type.empty()) {
        add_with_bases(type);
        return list;
    }
    if (!control.get_theme_type_variation().empty()) add_with_bases(control.get_theme_type_variation());
    for (std::string_view t : class_types) list.add(t);
    return list;
}

}  // namespace

// Defined here, where the overrides' type is complete.
Control::Control(std::string name) : CanvasItem(std::move(name)) {
    visibility_changed.connect(this, &Control::_on_visibility_changed);
}

Control::~Control() = default;

// For writers only, as it creates the maps on demand. Readers test the pointer instead, so a
// control with no overrides carries just a null.
Control::Overrides& Control::_overrides() {
    if (!_theme_overrides) _theme_overrides = std::make_unique<Overrides>();
    return *_theme_overrides;
}

// Themes form the outer loop and types the inner one, so a nearer theme wins even with a less
// specific type: a parent's colour for Button beats the default theme's for FlatButton. The search
// ends at the first entry found, whatever value it holds.
template <class T, class Find>
const T* Control::_lookup(std::string_view name, std::string_view type, Find find) const {
    ThemeChain chain;
    fill_chain(*this, chain);
    // The class types only matter when no type is named.
    const std::vector<std::string_view> class_types =
        type.empty() ? get_theme_class_types() : std::vector<std::string_view>{};
    const ThemeTypes list = types_of(*this, type, chain, class_types);
    for (const Theme* theme : chain)
        for (int i = 0; i < list.count; ++i)
            if (const T* found = find(*theme, name, list.types[i])) return found;
    return nullptr;
}

// Overrides count only when no type is named; a caller that asks for a type gets what the themes
// say. With no entry anywhere the answer is opaque white.
Color Control::get_theme_color(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides)
        if (const Color* c = find_override(_theme_overrides->colors, name)) return *c;
    const Color* c = _lookup<Color>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_color(n, ty);
    });
    return c ? *c : Color{1, 1, 1, 1};
}

// Zero stands for a missing constant as well as a stored 0; has_theme_constant tells them apart.
int Control::get_theme_constant(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides)
        if (const int* c = find_override(_theme_overrides->constants, name)) return *c;
    const int* c = _lookup<int>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_constant(n, ty);
    });
    return c ? *c : 0;
}

// A null font override is passed over. If the first theme entry found is null, farther themes are
// not searched under this name; the chain's default font is used.
std::shared_ptr<Font> Control::get_theme_font(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides)
        if (const auto* f = find_override(_theme_overrides->fonts, name); f && *f) return *f;
    const auto* f = _lookup<std::shared_ptr<Font>>(name, type, [](const Theme& t, std::string_view n,
                                                                  std::string_view ty) { return t.find_font(n, ty); });
    if (f && *f) return *f;
    return get_theme_default_font();
}

// Sizes of 0 or less count as unset, in an override and in a theme alike, and lead to the default
// size.
int Control::get_theme_font_size(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides)
        if (const int* s = find_override(_theme_overrides->font_sizes, name); s && *s > 0) return *s;
    const int* s = _lookup<int>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_font_size(n, ty);
    });
    if (s && *s > 0) return *s;
    return get_theme_default_font_size();
}

// Unlike fonts and style boxes, a null icon override is returned as it is, which lets a control
// blank out an icon its themes supply.
TextureRef Control::get_theme_icon(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides)
        if (const TextureRef* i = find_override(_theme_overrides->icons, name)) return *i;
    const TextureRef* i = _lookup<TextureRef>(name, type, [](const Theme& t, std::string_view n,
                                                             std::string_view ty) { return t.find_icon(n, ty); });
    return i ? *i : nullptr;
}

StyleBoxRef Control::get_theme_stylebox(std::string_view name, std::string_view type) const {
    // Shared by each lookup that finds no usable box, so callers get a non-null box and need no
    // check of their own.
    static const StyleBoxRef empty = std::make_shared<StyleBoxEmpty>();
    if (type.empty() && _theme_overrides)
        if (const StyleBoxRef* s = find_override(_theme_overrides->styleboxes, name); s && *s) return *s;
    const StyleBoxRef* s = _lookup<StyleBoxRef>(name, type, [](const Theme& t, std::string_view n,
                                                               std::string_view ty) { return t.find_stylebox(n, ty); });
    return s && *s ? *s : empty;
}

bool Control::has_theme_color(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides && find_override(_theme_overrides->colors, name)) return true;
    return _lookup<Color>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_color(n, ty);
    }) != nullptr;
}

bool Control::has_theme_constant(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides && find_override(_theme_overrides->constants, name)) return true;
    return _lookup<int>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_constant(n, ty);
    }) != nullptr;
}

// Presence is what counts: a null override gives true here although get_theme_stylebox passes it
// over.
bool Control::has_theme_stylebox(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides && find_override(_theme_overrides->styleboxes, name)) return true;
    return _lookup<StyleBoxRef>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_stylebox(n, ty);
    }) != nullptr;
}

bool Control::has_theme_icon(std::string_view name, std::string_view type) const {
    if (type.empty() && _theme_overrides && find_override(_theme_overrides->icons, name)) return true;
    return _lookup<TextureRef>(name, type, [](const Theme& t, std::string_view n, std::string_view ty) {
        return t.find_icon(n, ty);
    }) != nullptr;
}

// Searched nearest first as well: a parent's default font beats the project's. Null when no theme
// in the chain has one.
std::shared_ptr<Font> Control::get_theme_default_font() const {
    ThemeChain chain;
    fill_chain(*this, chain);
    for (const Theme* theme : chain)
        if (theme->get_default_font()) return theme->get_default_font();
    return nullptr;
}

// Sizes of 0 or less are skipped, so the result is always positive; 16 serves when no theme sets
// one.
int Control::get_theme_default_font_size() const {
    ThemeChain chain;
    fill_chain(*this, chain);
    for (const Theme* theme : chain)
        if (theme->get_default_font_size() > 0) return theme->get_default_font_size();
    return 16;
}

// --- overrides ---

void Control::add_theme_color_override(std::string_view name, const Color& color) {
    // Announced to this control alone: overrides are not part of a theme chain, so descendants do
    // not see them. The notice goes out even when the value is unchanged.
    put_override(_overrides().colors, name, color);
    _notify_theme_changed();
}
void Control::add_theme_constant_override(std::string_view name, int value) {
    put_override(_overrides().constants, name, value);
    _notify_theme_changed();
}
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<Font> font) {
    put_override(_overrides().fonts, name, std::move(font));
    _notify_theme_changed();
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
    put_override(_overrides().font_sizes, name, size);
    _notify_theme_changed();
}
void Control::add_theme_icon_override(std::string_view name, TextureRef icon) {
    put_override(_overrides().icons, name, std::move(icon));
    _notify_theme_changed();
}
void Control::add_theme_stylebox_override(std::string_view name, StyleBoxRef style) {
    put_override(_overrides().styleboxes, name, std::move(style));
    _notify_theme_changed();
}
void Control::remove_theme_color_override(std::string_view name) {
    // Tests the pointer rather than calling _overrides(), so nothing is created here, and an
    // unknown name sends no notice.
    if (_theme_overrides && erase_override(_theme_overrides->colors, name)) _notify_theme_changed();
}
void Control::remove_theme_constant_override(std::string_view name) {
    if (_theme_overrides && erase_override(_theme_overrides->constants, name)) _notify_theme_changed();
}
void Control::remove_theme_font_override(std::string_view name) {
    if (_theme_overrides && erase_override(_theme_overrides->fonts, name)) _notify_theme_changed();
}
void Control::remove_theme_font_size_override(std::string_view name) {
    if (_theme_overrides && erase_override(_theme_overrides->font_sizes, name)) _notify_theme_changed();
}
void Control::remove_theme_icon_override(std::string_view name) {
    if (_theme_overrides && erase_override(_theme_overrides->icons, name)) _notify_theme_changed();
}
void Control::remove_theme_stylebox_override(std::string_view name) {
    if (_theme_overrides && erase_override(_theme_overrides->styleboxes, name)) _notify_theme_changed();
}
bool Control::has_theme_color_override(std::string_view name) const {
    return _theme_overrides && find_override(_theme_overrides->colors, name);
}
bool Control::has_theme_stylebox_override(std::string_view name) const {
    return _theme_overrides && find_override(_theme_overrides->styleboxes, name);
}
bool Control::has_theme_constant_override(std::string_view name) const {
    return _theme_overrides && find_override(_theme_overrides->constants, name);
}
bool Control::has_theme_font_size_override(std::string_view name) const {
    return _theme_overrides && find_override(_theme_overrides->font_sizes, name);
}

// --- theme in force ---

void Control::set_theme(ThemeRef theme) {
    if (theme == _theme) return;
    // The old theme must be disconnected while _theme still points to it; once the pointer is
    // replaced, its changed signal could still reach this control. A connection of 0 means none.
    if (_theme && _theme_connection) _theme->changed.disconnect(_theme_connection);
    _theme = std::move(theme);
    _theme_connection = 0;
    // An edit inside the theme takes the same route as a new theme, down through the descendants.
    if (_theme) _theme_connection = _theme->changed.connect(this, [this] { _propagate_theme_changed(); });
    _propagate_theme_changed();
}

void Control::set_theme_type_variation(std::string variation) {
    if (variation == _type_variation) return;
    _type_variation = std::move(variation);
    _notify_theme_changed();
}

// The cached minimum size is marked stale before the _theme_changed hook runs, so the hook does
// not work with the old one. The signal comes last, after layout and redraw have been asked for.
void Control::_notify_theme_changed() {
    _min_valid = false;
    _theme_changed();
    update_minimum_size();
    queue_redraw();
    theme_changed.emit();
}

// Walks the subtree with its own stack instead of recursion. A descendant with a theme of its own
// is notified too, because names its theme lacks are still looked up here.
void Control::_propagate_theme_changed() {
    _notify_theme_changed();
    // Through plain nodes too: a themed control's descendants take its theme.
    std::vector<Node*> stack;
    for (const auto& child : children()) stack.push_back(child.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Control*>(n)) {
            c->_notify_theme_changed();
        }
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
}

}  // namespace engine
