/*
 * Breaks a run's text into lines and places each one, with positions relative to the run's origin.
 * lay_out_text first gathers byte ranges, splitting at newlines and wrapping each paragraph by its
 * one-line shaping, and stops at the line limit. A second pass cuts lines to the width when an
 * ellipsis is asked for, shapes the final text and aligns it. Shaping goes through the caller's
 * function, which may be asked for the same text more than once, so repeats should be cheap.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct Range {
    std::size_t begin, end;  // bytes of the paragraph, end without trailing spaces
};

char32_t char_at(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return 0;
    std::size_t pos = offset;
    return utf8::decode(text, pos);
}

bool is_space_at(std::string_view text, std::size_t offset) {
    const char32_t c = char_at(text, offset);
    return utf8::is_space(c) || c < 0x20;
}

// Works on bytes, which is fine in UTF-8: a space or tab byte is never part of a longer character.
std::size_t trim_trailing_spaces(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return end;
}

// Greedy wrapping of one paragraph at `width`, from the clusters of its one-line shaping.
std::vector<Range> wrap_paragraph(std::string_view para, const ShapedRun& run, float width) {
    std::vector<Range> lines;
    const auto& clusters = run.clusters;
    std::size_t i = 0;
    while (i < clusters.size()) {
        const std::size_t start = i;
        float used = 0.0f;
        std::size_t last_break = start;  // cluster index a new line may start at
        std::size_t j = start;
        for (; j < clusters.size(); ++j) {
            const auto& c = clusters[j];
            if (is_space_at(para, c.begin)) {
                // Spaces hang past the edge: they never push a word to the next line.
                used += c.advance;
                last_break = j + 1;
                continue;
            }
            // The first cluster is taken however wide it is, or a narrow width would keep the
            // outer loop from moving on. With 10-wide clusters, "ab cd" at width 35 has used 30
            // after the space and breaks at c.
            if (used + c.advance > width && j > start) break;
            used += c.advance;
            if (utf8::breaks_anywhere(char_at(para, c.begin))) last_break = j + 1;
        }
        std::size_t next = j;
        // Without a break opportunity the line is cut at the cluster that overflowed, in mid-word.
        if (j < clusters.size() && last_break > start) next = last_break;
        // Spaces after a break belong to the line they end, not the next one.
        while (next < clusters.size() && is_space_at(para, clusters[next].begin)) ++next;
        const std::size_t begin = clusters[start].begin;
        const std::size_t end = next < clusters.size() ? clusters[next].begin : para.size();
        lines.push_back({begin, trim_trailing_spaces(para, begin, end)});
        i = next;
    }
    if (lines.empty()) lines.push_back({0, 0});
    return lines;
}

struct Cut {
    std::string text;
    bool cut;
};

// The line's text shortened until it fits `width` with the ellipsis after it (always ends with the
// ellipsis when `force`).
Cut fit_with_ellipsis(std::string_view line, float width, bool force, const LineShaper& shape,
                      std::string_view ellipsis_text) {
    auto run = shape(line);
    if (!force && (width < 0.0f || run->width <= width)) return {std::string(line), false};
    if (width < 0.0f) return {std::string(line) + std::string(ellipsis_text), true};
    // Negative when the ellipsis alone is too wide; no text is kept then, only the ellipsis.
    const float room = width - shape(ellipsis_text)->width;
    std::size_t cut = 0;
    for (const auto& c : run->clusters) {
        if (c.x + c.advance > room) break;
        // Whole clusters only: room 38 with 10-wide clusters keeps three, as the fourth would end
        // at 40.
        cut = c.end;
    }
    cut = trim_trailing_spaces(line, 0, cut);
    return {std::string(line.substr(0, cut)) + std::string(ellipsis_text), true};
}

}  // namespace

TextLayout lay_out_text(const TextRun& run, const FaceMetrics& metrics, const LineShaper& shape,
                        std::string_view ellipsis_text) {
    const bool ellipsis = run.ellipsis;
    TextLayout layout;
    layout.ascent = metrics.ascent;
    layout.descent = metrics.descent;
    layout.line_height = std::max(1.0f, std::round(metrics.ascent + metrics.descent));
    const std::string_view text = run.text;
    const bool wrap = run.multiline && run.width > 0.0f;
    const std::size_t max_lines = run.max_lines > 0 ? static_cast<std::size_t>(run.max_lines) : SIZE_MAX;

    // Paragraphs, then lines, as byte ranges of the source text.
    struct Line {
        Range range;
        bool last_of_paragraph;
    };
    std::vector<Line> lines;
    std::size_t para_begin = 0;
    bool more_text = false;
    while (true) {
        std::size_t para_end = run.multiline ? text.find('\n', para_begin) : std::string_view::npos;
        if (para_end == std::string_view::npos) para_end = text.size();
        const std::string_view para = text.substr(para_begin, para_end - para_begin);
        std::vector<Range> ranges;
        if (wrap && !para.empty()) {
            ranges = wrap_paragraph(para, *shape(para), run.width);
        } else {
            // Without multiline the text is one line, with newlines and trailing spaces left in.
            ranges.push_back({0, run.multiline ? trim_trailing_spaces(para, 0, para.size()) : para.size()});
        }
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            // Checked before adding, so more_text is set only when a line is really left out.
            if (lines.size() == max_lines) {
                more_text = true;
                break;
            }
            // Ranges count from the paragraph: for "ab", a newline and "cd", the second is 0 to 2
            // and is stored as 3 to 5.
            lines.push_back({{para_begin + ranges[k].begin, para_begin + ranges[k].end}, k + 1 == ranges.size()});
        }
        // A final newline gets past this and adds an empty last line; empty text also yields one
        // line.
        if (more_text || para_end >= text.size()) break;
        para_begin = para_end + 1;
    }

    layout.truncated = more_text;
    float widest = 0.0f;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        LaidOutLine out;
        out.begin = lines[n].range.begin;
        out.end = lines[n].range.end;
        const std::string_view source = text.substr(out.begin, out.end - out.begin);
        // The last line shown must carry the ellipsis when lines were dropped, even if it fits.
        const bool force = ellipsis && more_text && n + 1 == lines.size();
        if (ellipsis) {
            Cut cut = fit_with_ellipsis(source, run.width, force, shape, ellipsis_text);
            out.text = std::move(cut.text);
            out.ellipsis = cut.cut;
            layout.truncated = layout.truncated || cut.cut;
        } else {
            out.text = std::string(source);
        }
        out.run = shape(out.text);
        out.width = out.run->width;
        out.baseline = static_cast<float>(n) * layout.line_height;
        // Taken before FILL widens the line, so size reports the natural width.
        widest = std::max(widest, out.width);

        const bool boxed = run.width >= 0.0f;
        // With no box the origin stands in for it: a 40-wide line starts at -20 when centred and
        // at -40 when right-aligned.
        const float box = boxed ? run.width : 0.0f;
        switch (run.alignment) {
            case HorizontalAlignment::LEFT: out.x = 0.0f; break;
            case HorizontalAlignment::CENTER: out.x = std::round((box - out.width) * 0.5f); break;
            case HorizontalAlignment::RIGHT: out.x = std::round(box - out.width); break;
            case HorizontalAlignment::FILL: {
                out.x = 0.0f;
                // A paragraph's last line stays unstretched, as in ordinary justified text, and so
                // does one that ends in an ellipsis.
                if (!boxed || !wrap || lines[n].last_of_paragraph || out.ellipsis || out.width >= box) break;
                int spaces = 0;
                for (const auto& c : out.run->clusters) spaces += is_space_at(out.text, c.begin) ? 1 : 0;
                // A box of 100 and a width of 88 with three spaces gives a stretch of 4.
                if (spaces > 0) out.space_stretch = (box - out.width) / static_cast<float>(spaces);
                out.width = box;
                break;
            }
        }
        layout.lines.push_back(std::move(out));
    }
    layout.size = {widest, static_cast<float>(layout.lines.size()) * layout.line_height};
    return layout;
}

}  // namespace engine
