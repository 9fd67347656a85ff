// Writes the sample item content under the project root (default: the source tree).
//   content_items [--root DIR]
//   content_items --sheet OUT.png   (every icon, four times enlarged, for review)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include "engine/render/Image.h"
#include "tools/content/items/item_content.h"
#include "tools/content/write_content.h"

#ifndef SOURCE_ROOT
// Used when the build defines no root: paths are then relative to the current folder.
#define SOURCE_ROOT "."
#endif

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string root = SOURCE_ROOT;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and ends in the usage message
        // with status 2.
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--root DIR]\n", argv[0]);
            return 2;
        }
    }
    const content::items::ContentFiles files = content::items::generate_item_content();
    // With a sheet requested, only that picture is saved and the content under the root is left
    // alone.
    if (!sheet.empty()) {
        constexpr int SCALE = 4, CELL = 32 * SCALE + 8, PER_ROW = 8;
        std::vector<engine::Image> icons;
        int widest = 1;
        for (const auto& [path, bytes] : files) {
            if (!path.ends_with(".png")) continue;
            if (auto image = engine::Image::load_from_memory(bytes)) {
                // Width in icon cells: a strip of 224 pixels counts as 7.
                widest = std::max(widest, image->get_width() / 32);
                icons.push_back(std::move(*image));
            }
        }
        // Rounded up, so 17 icons need 3 rows. The image gets widest more rows as room for strips,
        // which take several cells and can wrap early.
        const int rows = static_cast<int>(icons.size() + PER_ROW - 1) / PER_ROW;
        engine::Image out(CELL * PER_ROW, CELL * (rows + widest));
        out.fill(engine::Color(0.16f, 0.15f, 0.14f));
        int x = 0, y = 0;
        for (engine::Image& icon : icons) {
            const int w = icon.get_width() * SCALE;
            // A single icon takes 128 pixels plus a gap of 8, so eight fit in the 1088 pixel row
            // and the ninth starts a new one.
            if (x + w > out.get_width()) {
                x = 0;
                y += CELL;
            }
            // Nearest-neighbour scaling keeps the pixels as hard squares. w was taken before this
            // call, as the icon's own width changes here.
            icon.resize(w, icon.get_height() * SCALE, engine::Image::Interpolation::NEAREST);
            out.blend_rect(icon, {0, 0, icon.get_width(), icon.get_height()}, {x + 4, y + 4});
            x += w + 8;
        }
        return out.save_png(sheet) ? 0 : 1;
    }
    // A returned value is the relative path that failed, so the root is put in front of it for the
    // message.
    if (const auto failed = content::write_content(root, content::items::item_content_folders(), files)) {
        std::fprintf(stderr, "cannot write %s\n", (fs::path(root) / *failed).string().c_str());
        return 1;
    }
    std::printf("wrote %zu files under %s\n", files.size(), root.c_str());
    return 0;
}
