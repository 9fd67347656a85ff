/*
 * Gives the text tests a font library over the source tree and a short way to build text runs.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextFont.h"

namespace engine::testing {

// The shipped fonts, read from the source tree, with one fresh cache per test.
class TextFixture : public ::testing::Test {
protected:
    TextFixture() : files(SOURCE_ROOT), library(files) {}

    std::shared_ptr<TextFont> ui_font() {
        auto font = library.font(FontLibrary::DEFAULT_FONT);
        // A missing font is reported but null is still returned, since a function with a return
        // value cannot use ASSERT.
        EXPECT_TRUE(font) << "shipped interface font missing";
        return font;
    }
    static TextRun run_of(std::string text, int size = 16, float width = -1.0f, bool multiline = false,
                          int max_lines = -1) {
        TextRun run;
        run.text = std::move(text);
        run.font_size = size;
        run.width = width;
        run.multiline = multiline;
        run.max_lines = max_lines;
        return run;
    }

    // Must stay above library, which is constructed from it: members are initialised in
    // declaration order and destroyed in reverse.
    ResourcePackSet files;
    FontLibrary library;
};

}  // namespace engine::testing
