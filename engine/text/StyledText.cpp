/*
 * Splits a styled run into plain runs painted bottom to top, then records it on a canvas item.
 * draw_styled_text picks between one picture, through StyledRunFont, and a separate run for each
 * layer; both ways take their layers from styled_layers.
 */
#include "engine/text/StyledText.h"

#include "engine/render/CanvasItem.h"
#include "engine/text/StyledRunFont.h"
#include "engine/text/TextFont.h"
#include "engine/text/TextTypes.h"

namespace engine {

std::vector<TextLayer> styled_layers(TextRun run, const TextStyle& style) {
    std::vector<TextLayer> layers;
    // The outline width the run came with is dropped, so the fill is drawn plain.
    run.outline_size = 0;
    const int outline = clamp_outline_size(style.outline_size);
    if (style.shadow_color.a > 0.0f) {
        TextRun shadow = run;
        shadow.outline_size = clamp_outline_size(style.shadow_outline_size);
        layers.push_back({std::move(shadow), style.shadow_offset, style.shadow_color});
    }
    if (outline > 0 && style.outline_color.a > 0.0f) {
        TextRun outlined = run;
        outlined.outline_size = outline;
        layers.push_back({std::move(outlined), {0, 0}, style.outline_color});
    }
    if (style.color.a > 0.0f) layers.push_back({std::move(run), {0, 0}, style.color});
    return layers;
}

void draw_styled_text(CanvasItem& item, const std::shared_ptr<Font>& font, Vector2 position, TextRun run,
                      const TextStyle& style, StyledRuns runs) {
    if (!font) return;
    std::vector<TextLayer> layers = styled_layers(run, style);
    // With a fill alone, AS_ONE_PICTURE still draws the run directly; only
    // AS_ONE_PICTURE_EVEN_PLAIN makes a picture of it.
    const bool one_picture = runs == StyledRuns::AS_ONE_PICTURE_EVEN_PLAIN
                                 ? !layers.empty()
                                 : layers.size() > 1 && runs == StyledRuns::AS_ONE_PICTURE;
    if (one_picture) {
        if (auto shaped = std::dynamic_pointer_cast<TextFont>(font)) {
            // The picture is looked up by the whole run, so a width that styled_layers ignores
            // must not make a second one.
            run.outline_size = 0;
            item.draw_text_run(StyledRunFont::of(shaped, style), position, std::move(run), Color{1, 1, 1, 1});
            return;
        }
    }
    for (TextLayer& layer : layers) item.draw_text_run(font, position + layer.offset, std::move(layer.run), layer.color);
}

}  // namespace engine
