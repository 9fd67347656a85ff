#include "engine/text/StyledText.h"

#include "engine/render/CanvasItem.h"
#include "engine/text/TextTypes.h"

namespace engine {

void draw_styled_text(CanvasItem& item, const std::shared_ptr<Font>& font, Vector2 position, TextRun run,
                      const TextStyle& style) {
    if (!font) return;
    run.outline_size = 0;
    const int outline = clamp_outline_size(style.outline_size);
    const int shadow_outline = clamp_outline_size(style.shadow_outline_size);
    if (style.shadow_color.a > 0.0f) {
        TextRun shadow = run;
        shadow.outline_size = shadow_outline;
        item.draw_text_run(font, position + style.shadow_offset, std::move(shadow), style.shadow_color);
    }
    if (outline > 0 && style.outline_color.a > 0.0f) {
        TextRun outlined = run;
        outlined.outline_size = outline;
        item.draw_text_run(font, position, std::move(outlined), style.outline_color);
    }
    if (style.color.a > 0.0f) item.draw_text_run(font, position, std::move(run), style.color);
}

}  // namespace engine
