#pragma once
// A theme: named looks per control type — colours, constants, fonts, font
// sizes, icons and style boxes — plus type variations ("TooltipPanel" is a
// PanelContainer look of its own) and a default font. Controls look items up
// through their own overrides, then the themes of their ancestors, then the
// project-wide theme, then the engine's default theme.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/StyleBox.h"

namespace engine {

class Theme {
public:
    Theme() = default;
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    void set_color(std::string_view name, std::string_view type, const Color& color);
    void set_constant(std::string_view name, std::string_view type, int value);
    void set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font);
    void set_font_size(std::string_view name, std::string_view type, int size);
    void set_icon(std::string_view name, std::string_view type, TextureRef icon);
    void set_stylebox(std::string_view name, std::string_view type, StyleBoxRef style);

    [[nodiscard]] const Color* find_color(std::string_view name, std::string_view type) const;
    [[nodiscard]] const int* find_constant(std::string_view name, std::string_view type) const;
    [[nodiscard]] const std::shared_ptr<Font>* find_font(std::string_view name, std::string_view type) const;
    [[nodiscard]] const int* find_font_size(std::string_view name, std::string_view type) const;
    [[nodiscard]] const TextureRef* find_icon(std::string_view name, std::string_view type) const;
    [[nodiscard]] const StyleBoxRef* find_stylebox(std::string_view name, std::string_view type) const;

    [[nodiscard]] bool has_color(std::string_view n, std::string_view t) const { return find_color(n, t); }
    [[nodiscard]] bool has_constant(std::string_view n, std::string_view t) const { return find_constant(n, t); }
    [[nodiscard]] bool has_font(std::string_view n, std::string_view t) const { return find_font(n, t); }
    [[nodiscard]] bool has_font_size(std::string_view n, std::string_view t) const { return find_font_size(n, t); }
    [[nodiscard]] bool has_icon(std::string_view n, std::string_view t) const { return find_icon(n, t); }
    [[nodiscard]] bool has_stylebox(std::string_view n, std::string_view t) const { return find_stylebox(n, t); }
    // Value reads with a fallback when the theme lacks the item.
    [[nodiscard]] Color get_color(std::string_view n, std::string_view t) const;
    [[nodiscard]] int get_constant(std::string_view n, std::string_view t) const;
    [[nodiscard]] StyleBoxRef get_stylebox(std::string_view n, std::string_view t) const;

    void clear_color(std::string_view name, std::string_view type);
    void clear_stylebox(std::string_view name, std::string_view type);

    // "TooltipPanel" based on "PanelContainer": a type that falls back to its base's items.
    void set_type_variation(std::string_view variation, std::string_view base_type);
    [[nodiscard]] std::optional<std::string> get_type_variation_base(std::string_view variation) const;
    // The base kept by the theme (null when `variation` is not one here).
    [[nodiscard]] const std::string* find_type_variation_base(std::string_view variation) const;
    [[nodiscard]] std::vector<std::string> get_type_list() const;

    void set_default_font(std::shared_ptr<Font> font);
    [[nodiscard]] const std::shared_ptr<Font>& get_default_font() const { return _default_font; }
    // 0: not set here.
    void set_default_font_size(int size);
    [[nodiscard]] int get_default_font_size() const { return _default_font_size; }

    // Copies every item of `other` over this theme's.
    void merge_with(const Theme& other);

    // Emitted after any change, so the controls using the theme refresh.
    Signal<> changed;

private:
    struct TypeItems {
        std::map<std::string, Color, std::less<>> colors;
        std::map<std::string, int, std::less<>> constants;
        std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
        std::map<std::string, int, std::less<>> font_sizes;
        std::map<std::string, TextureRef, std::less<>> icons;
        std::map<std::string, StyleBoxRef, std::less<>> styleboxes;
    };
    TypeItems& _type(std::string_view type);
    [[nodiscard]] const TypeItems* _find_type(std::string_view type) const;

    std::map<std::string, TypeItems, std::less<>> _types;
    std::map<std::string, std::string, std::less<>> _variations;
    std::shared_ptr<Font> _default_font;
    int _default_font_size = 0;
};

using ThemeRef = std::shared_ptr<Theme>;

}  // namespace engine
