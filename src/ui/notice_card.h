#pragma once
// One notice card: a dark panel with a border and shadow in the notice's
// tone, an icon column (an item picture or a glyph of the icon font), an
// upper-case title and a body line, each cut with an ellipsis when too long.
// Five are built when the notice service starts and reused for ever.

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class Font;
class Label;
class TextureRect;
class StyleBoxFlat;
}  // namespace engine

namespace game {

class NoticeCard : public engine::PanelContainer {
public:
    static constexpr float WIDTH = 300.0f;
    static constexpr float HEIGHT = 68.0f;
    static constexpr float ICON_COLUMN = 40.0f;
    static constexpr int GLYPH_SIZE = 26;
    static constexpr int TITLE_SIZE = 16;
    static constexpr int BODY_SIZE = 13;
    static constexpr int BORDER = 2;
    static constexpr int SHADOW = 6;
    static constexpr float SHADOW_ALPHA = 0.35f;
    static inline const engine::Color BACKGROUND{0.05f, 0.055f, 0.07f, 0.94f};
    static inline const engine::Color BODY_COLOR{0.82f, 0.84f, 0.86f};

    // What one card shows, already translated and filled in.
    struct Content {
        engine::Color tone;
        engine::TextureRef item_icon;  // shown instead of the glyph when set
        std::string glyph;             // UTF-8 character of the icon font
        std::string title;
        std::string body;
    };

    explicit NoticeCard(std::string name);

    // Fonts of the title and of the glyphs (null: the theme's own font).
    void set_fonts(std::shared_ptr<engine::Font> title_font, std::shared_ptr<engine::Font> glyph_font);
    void show_content(const Content& content);

    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* body_label() const { return _body; }
    [[nodiscard]] engine::Label* glyph_label() const { return _glyph; }
    [[nodiscard]] engine::TextureRect* icon_rect() const { return _icon; }
    [[nodiscard]] const engine::Color& tone() const { return _tone; }

private:
    std::shared_ptr<engine::StyleBoxFlat> _style;
    engine::Label* _title = nullptr;
    engine::Label* _body = nullptr;
    engine::Label* _glyph = nullptr;
    engine::TextureRect* _icon = nullptr;
    engine::Color _tone;
};

}  // namespace game
