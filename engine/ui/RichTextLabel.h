#pragma once
// Text of styled runs: colour, size, bold, italics, underline, strike-through,
// outline, inline images and link regions ("meta") that report hover and
// clicks. Filled by push_*/add_text/pop calls, which never read markup, so
// outside text stays literal. A small markup reader ([b], [i], [u], [s],
// [color=...], [font_size=...], [url=...]) runs only when switched on.
//
// Paragraphs are laid out on their own and kept: appending a line lays out
// only that line; a change of width lays out everything again.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/text/StyledText.h"
#include "engine/ui/Control.h"
#include "engine/ui/VScrollBar.h"

namespace engine {

class RichTextLabel : public Control {
public:
    // Oldest paragraphs go beyond this many (a chat that never stops).
    static constexpr std::size_t MAX_PARAGRAPHS = 5000;

    explicit RichTextLabel(std::string name = "");
    ~RichTextLabel() override;

    // --- content ---
    void clear();
    // Literal text; '\n' starts a new paragraph.
    void add_text(std::string_view text);
    void add_image(TextureRef image, float width = 0, float height = 0, const Color& modulate = Color{1, 1, 1, 1});
    void newline();
    void push_color(const Color& color);
    void push_font(std::shared_ptr<Font> font, int size = 0);
    void push_font_size(int size);
    void push_bold();
    void push_italics();
    void push_bold_italics();
    void push_underline();
    void push_strikethrough();
    void push_outline_size(int size);
    void push_outline_color(const Color& color);
    // A link region carrying `meta` (what meta_clicked reports).
    void push_meta(Value meta);
    void push_paragraph(HorizontalAlignment alignment);
    void pop();
    void pop_all();

    // Markup reading for set_text/append_text; off by default.
    void set_bbcode_enabled(bool enabled) { _bbcode = enabled; }
    [[nodiscard]] bool is_bbcode_enabled() const { return _bbcode; }
    // Replaces the content: markup read when enabled, else literal.
    void set_text(std::string_view text);
    void append_text(std::string_view text);
    // The text without styling.
    [[nodiscard]] std::string get_parsed_text() const;
    [[nodiscard]] int get_paragraph_count() const { return static_cast<int>(_paragraphs.size()); }
    // The styled pieces of every paragraph, for tests and tools that read what was written.
    [[nodiscard]] const auto& paragraphs() const { return _paragraphs; }
    [[nodiscard]] const std::vector<Value>& metas() const { return _metas; }
    bool remove_paragraph(int index);

    // --- layout ---
    void set_autowrap(bool wrap) { _autowrap = wrap; _invalidate_all(); }
    // The label is as tall as its content (no scrolling).
    void set_fit_content(bool fit);
    [[nodiscard]] bool is_fit_content_enabled() const { return _fit_content; }
    void set_scroll_active(bool active);
    // How its styled runs go out (StyledText.h): a log that keeps bringing new lines draws layers.
    void set_styled_runs(StyledRuns runs) { _styled_runs = runs; queue_redraw(); }
    // Stays at the bottom as lines arrive, unless the user scrolled up.
    void set_scroll_following(bool follow) { _scroll_follow = follow; }
    void scroll_to_paragraph(int index);
    [[nodiscard]] float get_content_height() const;
    [[nodiscard]] int get_line_count() const;
    [[nodiscard]] VScrollBar* get_v_scroll_bar() const { return _scroll; }
    // Paragraph layouts done so far (appending must not redo earlier ones).
    [[nodiscard]] std::size_t get_layout_count() const { return _layout_count; }
    // The link at a local point (null when none).
    [[nodiscard]] const Value* get_meta_at(Vector2 local) const;

    Signal<Value> meta_clicked;
    Signal<Value> meta_hover_started;
    Signal<Value> meta_hover_ended;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"RichTextLabel"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_resized() override;
    void _theme_changed() override { _invalidate_all(); }
    void _on_mouse_exit() override;

public:
    struct Style {
        std::shared_ptr<Font> font;  // explicit font; null: from the theme by weight
        int size = 0;                // 0: the theme's size for the weight
        Color color{1, 1, 1, 1};
        bool has_color = false;
        bool bold = false;
        bool italics = false;
        bool underline = false;
        bool strike = false;
        int outline_size = -1;  // < 0: the theme's
        Color outline_color{0, 0, 0, 1};
        bool has_outline_color = false;
        int meta = -1;  // index into the label's metas
        HorizontalAlignment align = HorizontalAlignment::LEFT;
    };
    struct Span {
        std::string text;
        TextureRef image;
        Vector2 image_size;
        Color image_modulate{1, 1, 1, 1};
        Style style;
    };
    struct Fragment {
        int span = 0;
        std::string text;  // empty for images
        float x = 0;
        float width = 0;
    };
    struct Line {
        std::vector<Fragment> fragments;
        float y = 0;  // top, inside the paragraph
        float ascent = 0;
        float height = 0;
        float width = 0;
    };
    struct Paragraph {
        std::vector<Span> spans;
        HorizontalAlignment alignment = HorizontalAlignment::LEFT;
        float laid_out_width = -1;
        std::vector<Line> lines;
        float height = 0;
        float top = 0;  // in the content
    };

private:
    enum class Item { COLOR, FONT, FONT_SIZE, BOLD, ITALICS, BOLD_ITALICS, UNDERLINE, STRIKE, OUTLINE_SIZE, OUTLINE_COLOR, META, PARAGRAPH };
    [[nodiscard]] const Style& _style() const { return _styles.back(); }
    void _push(Item item, Style style);
    void _add_span(Span span);
    Paragraph& _current();
    void _layout(Paragraph& p, float width) const;
    void _ensure_layout() const;
    void _invalidate_all();
    [[nodiscard]] std::shared_ptr<Font> _font_of(const Style& s) const;
    [[nodiscard]] int _size_of(const Style& s) const;
    [[nodiscard]] float _content_width() const;
    void _update_scroll();
    void _parse_markup(std::string_view text);
    void _set_hover_meta(int meta);
    [[nodiscard]] int _meta_index_at(Vector2 local) const;
    [[nodiscard]] Rect2 _area() const;

public:
    [[nodiscard]] CursorShape get_cursor_shape(Vector2 at) const override;

private:

    std::vector<Paragraph> _paragraphs;
    std::vector<Style> _styles;
    std::vector<Item> _stack;
    std::vector<Value> _metas;
    bool _bbcode = false;
    bool _autowrap = true;
    bool _fit_content = false;
    StyledRuns _styled_runs = StyledRuns::AS_ONE_PICTURE;
    bool _scroll_active = true;
    bool _scroll_follow = false;
    bool _new_paragraph = true;
    int _hover_meta = -1;
    int _pressed_meta = -1;
    VScrollBar* _scroll = nullptr;
    mutable std::size_t _layout_count = 0;
    mutable float _content_height = 0;
    mutable bool _tops_dirty = true;
};

}  // namespace engine
