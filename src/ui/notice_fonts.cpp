/*
 * Loads the title and icon faces at construction and logs a warning once for each problem found.
 */
#include "src/ui/notice_fonts.h"

#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/IconFont.h"
#include "src/core/log.h"
#include "src/core/ui_fonts.h"

namespace game {

// Members are built in the order they are declared, and each loader takes the one before it, so
// files, library and icons must keep that order in the header.
NoticeFonts::NoticeFonts()
    : files(std::make_unique<engine::ResourcePackSet>(engine::Paths::data_root())),
      library(std::make_unique<engine::FontLibrary>(*files, UiFonts::text_cache())),
      icons(std::make_unique<engine::IconFont>(*library)) {
    std::string error;
    bold = library->font(engine::FontLibrary::BOLD_FONT, {}, &error);
    solid = icons->font(ICON_SET);
    Log* log = Log::get();
    // Without a log the faces are already loaded and only the warnings are skipped.
    if (!log) return;
    if (!bold) log->warn_once("notice_font_bold", "asset_missing", {{"path", std::string(engine::FontLibrary::BOLD_FONT)}});
    for (const auto& problem : icons->problems())
        log->warn_once("notice_icons:" + problem.path, problem.kind, {{"path", problem.path}});
}

NoticeFonts::~NoticeFonts() = default;

std::string NoticeFonts::glyph(std::string_view name) const { return icons ? icons->glyph(ICON_SET, name) : ""; }

}  // namespace game
