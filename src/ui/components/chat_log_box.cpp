/*
 * Stacks chat lines in a scrolled column but lays out only those near the view, using guessed
 * heights for lines not yet measured. Each sort places the children, corrects the scroll position
 * for heights that changed, and remembers an anchor for the next sort. While unmeasured lines
 * remain, _process grants a small measuring budget and queues another sort, until none is left and
 * processing stops.
 */
#include "src/ui/components/chat_log_box.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VScrollBar.h"
#include "src/ui/components/chat_message.h"

namespace game {

ChatLogBox::ChatLogBox(std::string name) : engine::VBoxContainer(std::move(name)) {}

bool ChatLogBox::view_at_end(const engine::ScrollContainer* scroll) {
    if (!scroll) return false;
    const engine::VScrollBar* bar = scroll->get_v_scroll_bar();
    return bar->get_value() + bar->get_page() >= bar->get_max() - END_SLACK;
}

engine::ScrollContainer* ChatLogBox::_scroll() const { return dynamic_cast<engine::ScrollContainer*>(get_parent()); }

void ChatLogBox::_enter_tree() {
    engine::VBoxContainer::_enter_tree();
    engine::ScrollContainer* scroll = _scroll();
    // With no ScrollContainer as parent the flag stays unset, so a later entry into the tree can
    // still connect. Once set, it prevents a second connection.
    if (_watching || !scroll) return;
    _watching = true;
    // Another part of the log comes into view: lay it out.
    scroll->get_v_scroll_bar()->value_changed.connect(this, [this](double) { queue_sort(); });
}

void ChatLogBox::line_changed() {
    update_minimum_size();
    queue_sort();
}

std::size_t ChatLogBox::laid_out_lines() const {
    std::size_t n = 0;
    for (engine::Control* kid : get_sortable_children())
        if (auto* line = dynamic_cast<ChatMessage*>(kid); line && line->is_laid_out()) ++n;
    return n;
}

std::size_t ChatLogBox::unmeasured_lines() const {
    std::size_t n = 0;
    const float width = get_size().x;
    for (engine::Control* kid : get_sortable_children())
        if (auto* line = dynamic_cast<ChatMessage*>(kid); line && !line->is_measured_at(width)) ++n;
    return n;
}

engine::Vector2 ChatLogBox::_get_minimum_size() const {
    const float sep = static_cast<float>(get_theme_constant("separation"));
    const float width = get_size().x;
    engine::Vector2 total;
    bool first = true;
    for (engine::Control* kid : get_sortable_children()) {
        float h = 0;
        if (auto* line = dynamic_cast<ChatMessage*>(kid)) {
            // Chat lines add height but no width, so a long line does not widen the box; its
            // height may still be a guess at this width.
            h = line->known_height(width, LINE_GUESS);
        } else {
            const engine::Vector2 m = kid->get_combined_minimum_size();
            h = m.y;
            total.x = std::max(total.x, m.x);
        }
        // The gap goes between children only: three of 20 with a separation of 4 make 68.
        total.y += h + (first ? 0.0f : sep);
        first = false;
    }
    return total;
}

float ChatLogBox::_measure(ChatMessage* line, float width, bool show) {
    // Counted before the call, since measuring changes the answer to is_measured_at.
    if (!line->is_measured_at(width)) ++_measurements;
    return show ? line->lay_out(width) : line->measure(width);
}

void ChatLogBox::_sort_children() {
    const std::vector<engine::Control*> kids = get_sortable_children();
    const float sep = static_cast<float>(get_theme_constant("separation"));
    const float width = get_size().x;
    engine::ScrollContainer* scroll = _scroll();
    const float view_top = scroll ? scroll->get_scroll_vertical() : 0.0f;
    const float page = scroll ? scroll->get_size().y : get_size().y;
    // A scroll position that differs from the one left by the last sort was moved from elsewhere,
    // and the correction further down must not pull it back.
    const bool scrolled = view_top != _last_view_top;
    const float margin = std::max(MIN_MARGIN, page);
    // With a view from 1000 to 1400 and a margin of 400, lines touching 600 to 1800 are laid out.
    const float low = view_top - margin, high = view_top + page + margin;

    std::vector<float> tops(kids.size()), heights(kids.size());
    // The budget is used up by one sort, so sorts queued for other reasons, such as scrolling,
    // measure no distant lines.
    std::size_t spare = _measure_now ? MEASURES_PER_FRAME : 0;
    _measure_now = false;
    bool unmeasured = false;
    float y = 0.0f;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        float h = 0.0f;
        if (auto* line = dynamic_cast<ChatMessage*>(kids[i])) {
            const float guess = line->known_height(width, LINE_GUESS);
            // The guess only decides whether the line is near; the height then measured moves all
            // the following lines through y.
            if (y + guess >= low && y <= high) {
                h = _measure(line, width, true);
            } else {
                line->set_laid_out(false);
                if (!line->is_measured_at(width) && spare > 0) {
                    --spare;
                    h = _measure(line, width, false);
                } else {
                    h = guess;
                }
                // Checked after the possible measurement, so only lines the budget did not reach
                // keep the processing going.
                unmeasured = unmeasured || !line->is_measured_at(width);
            }
        } else {
            h = kids[i]->get_combined_minimum_size().y;
        }
        tops[i] = y;
        heights[i] = h;
        y += h + sep;
    }
    for (std::size_t i = 0; i < kids.size(); ++i) fit_child_in_rect(kids[i], {0.0f, tops[i], width, heights[i]});
    update_minimum_size();
    // The loop adds a separation after the last child too, which is taken off here.
    const float total = kids.empty() ? 0.0f : y - sep;
    // _at_end still tells where the view was before this sort. If a new line raises the total from
    // 1000 to 1030 with a page of 400, a view at 600 goes to 630.
    if (scroll && !scrolled) {
        // A view at the end stays there (the newest line in sight); another keeps its first line.
        if (_at_end) _keep_view(scroll, view_top, std::max(0.0f, total - page));
        else if (const std::optional<float> wanted = _anchor_top(tops, kids)) _keep_view(scroll, view_top, *wanted);
    }

    // Read again because _keep_view may have moved the view.
    const float top_now = scroll ? scroll->get_scroll_vertical() : 0.0f;
    _anchor = nullptr;
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (tops[i] + heights[i] > top_now) {
            _anchor = kids[i];
            // The anchor is the first child reaching below the view's top. With its top at 580 and
            // the view at 600 the offset is -20; if lines above grow by 30, its top is 610 and the
            // wanted view 630.
            _anchor_offset = tops[i] - top_now;
            break;
        }
    _last_view_top = top_now;
    // An empty log counts as being at the end, so the first lines to arrive are followed.
    _at_end = top_now + page >= total - END_SLACK;
    set_process(unmeasured);
}

std::optional<float> ChatLogBox::_anchor_top(const std::vector<float>& tops,
                                             const std::vector<engine::Control*>& kids) const {
    engine::Control* anchor = _anchor.get();
    const auto at = anchor ? std::find(kids.begin(), kids.end(), anchor) : kids.end();
    // An anchor that was removed or is no longer sorted gives no position, and the view is left
    // alone.
    if (at == kids.end()) return std::nullopt;
    return tops[static_cast<std::size_t>(at - kids.begin())] - _anchor_offset;
}

void ChatLogBox::_keep_view(engine::ScrollContainer* scroll, float view_top, float wanted) {
    // Moving the view changes the scroll bar, which queues another sort, so differences below half
    // a pixel are ignored.
    if (std::abs(wanted - view_top) < 0.5f) return;
    // The range first, from the heights just found; then the view where it belongs.
    scroll->sort_now();
    scroll->set_scroll_vertical(std::max(0.0f, wanted));
}

void ChatLogBox::_process(double) {
    _measure_now = true;
    queue_sort();
}

}  // namespace game
