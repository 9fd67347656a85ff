#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Font.h"
#include "engine/text/ShapedRun.h"
#include "engine/text/TextTypes.h"

namespace engine {

// One line of a laid-out text. `x` is where its pen starts relative to the run's origin, `baseline`
// its baseline below the first line's. `text` is what the line shows (with the ellipsis, if cut);
// `begin`/`end` the bytes of the source text it shows.
struct LaidOutLine {
    std::string text;
    std::shared_ptr<const ShapedRun> run;
    float x = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;          // visible width, trailing spaces left out
    float space_stretch = 0.0f;  // extra advance of each space (justified lines)
    std::size_t begin = 0;
    std::size_t end = 0;
    bool ellipsis = false;
};

struct TextLayout {
    std::vector<LaidOutLine> lines;
    Vector2 size;  // widest line, height of all lines
    float ascent = 0.0f;
    float descent = 0.0f;
    float line_height = 0.0f;
    bool truncated = false;  // lines were dropped by max_lines or cut by the ellipsis
};

// How a text is cut into lines: hard breaks at '\n' when multiline; with a width, words wrap at
// spaces (and between characters of scripts written without spaces), and a word wider than the
// line breaks between characters. `max_lines` <= 0 means no limit. With `run.ellipsis`, a line too
// wide for `width` (or the last line kept when max_lines drops the rest) ends in `ellipsis_text`.
using LineShaper = std::function<std::shared_ptr<const ShapedRun>(std::string_view)>;
[[nodiscard]] TextLayout lay_out_text(const TextRun& run, const FaceMetrics& metrics,
                                      const LineShaper& shape, std::string_view ellipsis_text);

}  // namespace engine
