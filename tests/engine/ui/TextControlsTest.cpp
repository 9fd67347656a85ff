// Rich text (literal pieces, links, appending) and the one-line text field.
#include "tests/engine/ui/UiFixture.h"

#include "engine/platform/FakeClipboard.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextUtil.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

// Collects the text of the string commands in drawing order, so a test can compare what is shown
// with what the control holds.
std::vector<std::string> drawn_texts(const CanvasItem& item) {
    std::vector<std::string> out;
    for (const DrawCommand& cmd : item.get_draw_commands())
        if (auto* s = std::get_if<CmdString>(&cmd)) out.push_back(s->run.text);
    return out;
}

}  // namespace

class RichText : public UiTest {
protected:
    void SetUp() override {
        label = add<RichTextLabel>("Chat");
        label->set_rect({0, 0, 300, 200});
    }
    RichTextLabel* label = nullptr;
};

TEST_F(RichText, OutsideTextIsNeverReadAsMarkup) {
    label->push_color({1, 0, 0, 1});
    // The tags arrive while a pushed colour is open, and add_text still keeps them as plain
    // letters.
    label->add_text("[b]Bob[/b]: [url=evil]click[/url] [color=#00ff00]x");
    label->pop();
    EXPECT_EQ(label->get_parsed_text(), "[b]Bob[/b]: [url=evil]click[/url] [color=#00ff00]x");
    label->set_text("[u]also literal[/u]");
    EXPECT_EQ(label->get_parsed_text(), "[u]also literal[/u]");
    // The point lies on the first line. No region there carries a value, so the text made no link.
    EXPECT_EQ(label->get_meta_at({5, 5}), nullptr);

    // Markup is read only when switched on; unknown tags stay as they stand.
    label->set_bbcode_enabled(true);
    label->set_text("[b]Bold[/b] [wave]odd[/wave] [lb]x[rb]");
    // The known tag b disappears, the unknown wave stays with its brackets, and lb and rb turn
    // into literal brackets around the x.
    EXPECT_EQ(label->get_parsed_text(), "Bold [wave]odd[/wave] [x]");
}

TEST_F(RichText, MetaRegionsReportHoverAndClicks) {
    label->add_text("Look at ");
    // Pushes nest and each pop ends the latest one, so the two pops close the underline and then
    // the link. With one pop fewer, " now" would belong to the link as well.
    label->push_meta(Value("quest:12"));
    label->push_underline();
    label->add_text("[Lost Ring]");
    label->pop();
    label->pop();
    label->add_text(" now");
    label->update_draw();
    // The link's place is measured with the same font and the size 14 that the fixture's theme
    // uses, so the test doesn't depend on fixed glyph widths. The middle of the link is the width
    // before it plus half its own.
    const float before = ui_text::width_of(font.get(), "Look at ", 14);
    const float link = ui_text::width_of(font.get(), "[Lost Ring]", 14);
    const Vector2 on_link{before + link / 2, 8};

    std::vector<Value> hovered, ended, clicked;
    label->meta_hover_started.connect([&](Value v) { hovered.push_back(v); });
    label->meta_hover_ended.connect([&](Value v) { ended.push_back(v); });
    label->meta_clicked.connect([&](Value v) { clicked.push_back(v); });
    // x 2 falls on "Look at ", beside the link, so no hover may start.
    move({2, 8});
    EXPECT_TRUE(hovered.empty());
    move(on_link);
    ASSERT_EQ(hovered.size(), 1u);
    EXPECT_EQ(hovered[0], "quest:12");
    EXPECT_EQ(gui->get_cursor_shape(), Control::CursorShape::POINTING_HAND);
    press(on_link);
    release(on_link);
    // Press and release both fell on the link, which makes one click that carries the pushed
    // value.
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], "quest:12");
    move({2, 8});
    EXPECT_EQ(ended.size(), 1u);
    // A press on the link and a release elsewhere is no click.
    press(on_link);
    release({2, 8});
    EXPECT_EQ(clicked.size(), 1u);
    // The link is drawn underlined.
    bool underline = false;
    // The underline is looked for as a rectangle one unit tall. Its left edge may lie up to one
    // unit before the measured start, which leaves room for rounding.
    for (const DrawCommand& cmd : label->get_draw_commands())
        if (auto* r = std::get_if<CmdRect>(&cmd); r && r->rect.size.y == 1.0f && r->rect.position.x >= before - 1) underline = true;
    EXPECT_TRUE(underline);
}

TEST_F(RichText, AppendingLaysOutOnlyTheNewLine) {
    // Each newline opens another paragraph, so 20 rounds leave 21, the last one still empty.
    for (int i = 0; i < 20; ++i) {
        label->add_text("line " + std::to_string(i));
        label->newline();
    }
    (void)label->get_content_height();
    // Layout is done when a result is asked for, so the content height is read before each look at
    // the counter.
    const std::size_t before = label->get_layout_count();
    // The text goes into the empty last paragraph: one more layout, and the count of paragraphs
    // stays 21.
    label->add_text("one more");
    (void)label->get_content_height();
    EXPECT_EQ(label->get_layout_count(), before + 1);
    EXPECT_EQ(label->get_paragraph_count(), 21);
    label->set_size({200, 200});  // a new width lays out everything
    (void)label->get_content_height();
    // All 21 paragraphs wrap anew at the changed width, on top of the one layout for the appended
    // text.
    EXPECT_GE(label->get_layout_count(), before + 1 + 21);
}

TEST_F(RichText, WrapsFitsContentAndCapsParagraphs) {
    label->set_fit_content(true);
    // The height of 10 is too small for the wrapped text, so the label has to grow for the checks
    // below to hold.
    label->set_size({120, 10});
    label->add_text("a few words that will not fit on a single line of this width");
    // The new minimum size takes effect in deferred calls; before them the label would still be 10
    // tall.
    flush();
    EXPECT_GT(label->get_line_count(), 2);
    // The minimum height is the content height rounded up to a whole unit, so the last line isn't
    // cut.
    EXPECT_EQ(label->get_combined_minimum_size().y, std::ceil(label->get_content_height()));
    EXPECT_GE(label->get_size().y, label->get_content_height());

    auto* log = add<RichTextLabel>("Log");
    // Starting from one paragraph, these newlines would lead to MAX_PARAGRAPHS + 11 without the
    // cap.
    for (std::size_t i = 0; i < RichTextLabel::MAX_PARAGRAPHS + 10; ++i) {
        log->add_text("x");
        log->newline();
    }
    EXPECT_LE(static_cast<std::size_t>(log->get_paragraph_count()), RichTextLabel::MAX_PARAGRAPHS);
}

class TextField : public UiTest {
protected:
    void SetUp() override {
        edit = add<LineEdit>("Input");
        edit->set_rect({10, 10, 200, 28});
        edit->text_changed.connect([this](std::string t) { changes.push_back(std::move(t)); });
        edit->text_submitted.connect([this](std::string t) { submitted.push_back(std::move(t)); });
        // Typed text and keys go to the control with the focus, so the tests can type at once.
        edit->grab_focus();
    }
    LineEdit* edit = nullptr;
    // In the order the signals came, so changes.back() is the latest text reported.
    std::vector<std::string> changes, submitted;
};

TEST_F(TextField, TypingSelectionAndClipboard) {
    FakeClipboard clipboard;
    gui->set_clipboard(&clipboard);
    EXPECT_TRUE(type("hello wörld"));
    EXPECT_EQ(edit->get_text(), "hello wörld");
    // The caret counts characters, not bytes: the ö takes two bytes in UTF-8, which makes 12 bytes
    // but 11 columns.
    EXPECT_EQ(edit->get_caret_column(), 11);
    tap(Key::LEFT, MOD_CTRL | MOD_SHIFT);  // select the last word
    EXPECT_EQ(edit->get_selected_text(), "wörld");
    tap(Key::C, MOD_CTRL);
    EXPECT_EQ(clipboard.get_text(), "wörld");
    tap(Key::X, MOD_CTRL);
    EXPECT_EQ(edit->get_text(), "hello ");
    tap(Key::HOME);
    // The caret went to the start first, so the cut word lands before "hello ".
    tap(Key::V, MOD_CTRL);
    EXPECT_EQ(edit->get_text(), "wörldhello ");
    // The paste is undone as one step and the cut before it stays done; redo then brings the paste
    // back.
    tap(Key::Z, MOD_CTRL);
    EXPECT_EQ(edit->get_text(), "hello ");
    tap(Key::Z, MOD_CTRL | MOD_SHIFT);
    EXPECT_EQ(edit->get_text(), "wörldhello ");
    tap(Key::A, MOD_CTRL);
    tap(Key::BACKSPACE);
    EXPECT_EQ(edit->get_text(), "");
    EXPECT_EQ(changes.back(), "");

    // Pasted control characters are dropped (one line, no escapes).
    clipboard.set_text("a\nb\tc\x1b");
    // The field is empty at this point. The line feed, the tab and the escape character go, and
    // the letters around them close up to "abc".
    tap(Key::V, MOD_CTRL);
    EXPECT_EQ(edit->get_text(), "abc");
    tap(Key::ENTER);
    EXPECT_EQ(submitted, std::vector<std::string>{"abc"});
}

TEST_F(TextField, MaxLengthSecretAndPrintableKeysStayInTheField) {
    edit->set_max_length(5);
    std::string rejected;
    edit->text_change_rejected.connect([&](std::string r) { rejected = r; });
    type("abcdefg");
    EXPECT_EQ(edit->get_text(), "abcde");
    // The text is cut at the limit and not refused as a whole: the first five letters go in, and
    // the signal carries the rest.
    EXPECT_EQ(rejected, "fg");
    // Letters are the field's: no hotkey sees them while it has focus.
    EXPECT_TRUE(tap(Key::I));
    // tap tells whether the key was used. The field claims a letter even when it is full, but lets
    // a function key through to others.
    EXPECT_FALSE(tap(Key::F5));

    FakeClipboard clipboard;
    gui->set_clipboard(&clipboard);
    edit->set_secret(true);
    // With everything selected there is something to copy, so a count of zero writes comes from
    // the secret mode.
    edit->select_all();
    tap(Key::C, MOD_CTRL);
    EXPECT_EQ(clipboard.write_count(), 0);  // a password is never copied
    edit->update_draw();
    // One star stands for each character.
    EXPECT_EQ(drawn_texts(*edit), std::vector<std::string>{"*****"});
}

TEST_F(TextField, ClickPlacesTheCaretAndTheClearButtonClears) {
    edit->set_text("abcdef");
    const float left = edit->get_theme_stylebox("normal")->get_margin(SIDE_LEFT);
    // The text starts at the field's x of 10 plus the left margin of its box; adding the width of
    // "abc" gives the gap between c and d.
    const float x = 10 + left + ui_text::width_of(font.get(), "abc", 14);
    // Half a unit past that gap the nearest caret place is still column 3.
    click({x + 0.5f, 20});
    EXPECT_EQ(edit->get_caret_column(), 3);
    edit->set_clear_button_enabled(true);
    edit->update_draw();
    // The field spans x 10 to 210, so x 200 is 10 in from its right edge, on the clear button.
    click({10 + 190, 24});
    EXPECT_EQ(edit->get_text(), "");
    EXPECT_EQ(changes.back(), "");
}

class MultiLine : public UiTest {};

TEST_F(MultiLine, TypingNewLinesCaretMovesAndCap) {
    auto* edit = add<TextEdit>("Description");
    edit->set_rect({0, 0, 200, 60});
    int changes = 0;
    edit->text_changed.connect([&] { ++changes; });
    edit->grab_focus();
    type("Guild of");
    tap(Key::ENTER);
    type("the north");
    EXPECT_EQ(edit->get_text(), "Guild of\nthe north");
    EXPECT_EQ(edit->get_line_count(), 2);
    EXPECT_EQ(edit->get_caret_line(), 1);
    tap(Key::UP);
    EXPECT_EQ(edit->get_caret_line(), 0);
    // The caret stood at column 9 of "the north", but "Guild of" has only 8 characters, so it
    // stops at that line's end.
    EXPECT_EQ(edit->get_caret_column(), 8);
    tap(Key::HOME);
    tap(Key::END, MOD_SHIFT);
    EXPECT_EQ(edit->get_selected_text(), "Guild of");
    tap(Key::BACKSPACE);
    // The selection ended before the line feed, so the line is emptied but not joined with the
    // next.
    EXPECT_EQ(edit->get_text(), "\nthe north");
    EXPECT_TRUE(tap(Key::W));  // letters stay in the field
    // The W above was a key event without a text event and changed nothing, so the undo step is
    // the deletion.
    tap(Key::Z, MOD_CTRL);
    EXPECT_EQ(edit->get_text(), "Guild of\nthe north");
    // Two typed pieces, Enter, Backspace and the undo make five edits.
    EXPECT_GT(changes, 3);
    edit->set_max_length(12);
    edit->set_text("");
    type("a line too long for the cap");
    // The cap of 12 counts spaces too and cuts in the middle of a word.
    EXPECT_EQ(edit->get_text(), "a line too l");
    // Controls other than line feeds are dropped.
    edit->set_text("x\ty\x1bz");
    EXPECT_EQ(edit->get_text(), "xyz");
}
