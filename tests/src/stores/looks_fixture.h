#pragma once
// Packaged looks written into a temporary data root: sheets with painted
// frames and monster animation descriptions.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Value.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"

namespace stores_test {

class LooksRoot {
public:
    LooksRoot() : _root(std::filesystem::temp_directory_path() / ("looks_root_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_root / "assets/outfits");
        std::filesystem::create_directories(_root / "animations/monsters");
        std::filesystem::copy(std::filesystem::path(SOURCE_ROOT) / "shaders", _root / "shaders",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        activate();
    }
    // Makes this folder the data root (a test suite writes its pictures once).
    void activate() const { engine::Paths::set_data_root(_root); }
    ~LooksRoot() {
        engine::Paths::set_data_root({});
        std::filesystem::remove_all(_root);
    }
    LooksRoot(const LooksRoot&) = delete;
    LooksRoot& operator=(const LooksRoot&) = delete;

    void write_picture(const std::string& relative, const engine::Image& picture) const {
        ASSERT_TRUE(picture.save_png((_root / relative).string())) << relative;
    }
    void write_text(const std::string& relative, const std::string& text) const {
        std::ofstream(_root / relative) << text;
    }
    // A monster sheet of `cols` x `rows` frames of `size` pixels, with its description:
    // idle and attack in four directions (rows 0 and 1) and a walk in the eighth
    // column (the last of an 8-wide sheet), each frame painted whole
    // except a right margin of `right` and a bottom margin of `bottom` pixels.
    void write_monster(const std::string& type, const std::string& sheet, int size, int cols, int rows, int right = 0,
                       int bottom = 0, double fps = 5.0) const {
        engine::Image picture(size * cols, size * rows);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                picture.fill_rect({c * size, r * size, size - right, size - bottom}, {0.5f, 0.5f, 0.5f, 1});
        write_picture("animations/monsters/" + sheet, picture);
        engine::Value animations = engine::Value::object();
        const char* dirs[] = {"up", "right", "down", "left"};
        for (int c = 0; c < 4; ++c) {
            animations[std::string("idle_") + dirs[c]] = {{"frames", {c}}, {"fps", fps}};
            animations[std::string("attack_") + dirs[c]] = {{"frames", {cols + c}}, {"fps", fps}, {"loop", false}};
        }
        animations["walk_down"] = {{"frames", {7}}, {"fps", fps}};
        const engine::Value description = {
            {"sheet", sheet}, {"frame_size", size}, {"columns", cols}, {"animations", animations}};
        write_text("animations/monsters/" + type + ".json", description.dump());
    }

private:
    std::filesystem::path _root;
};

}  // namespace stores_test
