#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/ShapedRun.h"

namespace engine {

// Shapes one line of text with a chain of faces: every character goes to the first face that has it
// (marks and joiners stay with their base), each stretch of one face is shaped by HarfBuzz with the
// whole text as context, kerning and ligatures included. Control characters shape as spaces.
[[nodiscard]] ShapedRun shape_text(const std::vector<std::shared_ptr<const FontFace>>& faces,
                                   const std::vector<FontFeature>& features, std::string_view text, int size);

}  // namespace engine
