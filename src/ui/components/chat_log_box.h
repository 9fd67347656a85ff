#pragma once
// The list of a chat tab's lines, in the tab's scroll area. Only the lines in the view
// and a margin around it are laid out (and drawn); the others keep the height they
// were last measured at, and a few of them are measured at the log's width each frame,
// so the scroll range is exact soon after a backfill or a change of width. While the
// content changes under a view that was not scrolled, a view at the end stays at the end
// and any other keeps its first line where it was on screen. This is the one place the
// view follows the newest line while lines come and change (backfills included); the
// chat buffer only asks for the end when a new line is added or a tab is opened.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {
class ScrollContainer;
}

namespace game {

class ChatMessage;

class ChatLogBox : public engine::VBoxContainer {
public:
    // Laid out beyond each edge of the view: at least this, or one view's height.
    static constexpr float MIN_MARGIN = 240;
    // Lines away from the view measured in one frame.
    static constexpr std::size_t MEASURES_PER_FRAME = 8;

    // A view this close to the end counts as at the end.
    static constexpr float END_SLACK = 2;

    explicit ChatLogBox(std::string name = "Messages");

    // Whether the scroll area's view is at its end.
    [[nodiscard]] static bool view_at_end(const engine::ScrollContainer* scroll);

    // A line's entry changed: its height is measured again.
    void line_changed();

    // Lines laid out now, and height measurements made so far (each one a label layout).
    [[nodiscard]] std::size_t laid_out_lines() const;
    [[nodiscard]] std::size_t measurements() const { return _measurements; }
    // Lines not yet measured at the log's width.
    [[nodiscard]] std::size_t unmeasured_lines() const;

    void _process(double delta) override;

protected:
    [[nodiscard]] engine::Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _enter_tree() override;

private:
    [[nodiscard]] engine::ScrollContainer* _scroll() const;
    float _measure(ChatMessage* line, float width, bool show);
    // Where the view's top goes for the first line in view to stay put (none: that line is gone).
    [[nodiscard]] std::optional<float> _anchor_top(const std::vector<float>& tops,
                                                   const std::vector<engine::Control*>& kids) const;
    void _keep_view(engine::ScrollContainer* scroll, float view_top, float wanted);

    engine::ObjectRef<engine::Control> _anchor;  // the first line in the view at the last sort
    float _anchor_offset = 0;                    // its top less the view's top then
    float _last_view_top = -1;
    bool _at_end = false;  // the view showed the log's end at the last sort
    static constexpr float LINE_GUESS = 20;  // the height a line not yet measured is taken to have
    bool _measure_now = false;
    bool _watching = false;
    std::size_t _measurements = 0;
};

}  // namespace game
