#pragma once
// A tree with the structured log for the store tests, translations of their
// own, the packaged data of the source tree and a manual clock.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"

namespace stores_test {

class StoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::TranslationServer::get().clear();
        log = tree.add_autoload_new<game::Log>("Log");
    }
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
    }
    static void translate(const char* key, const char* text) {
        engine::TranslationServer::get().add_translation("en", key, text);
    }
    [[nodiscard]] int warnings_with(std::string_view part) const {
        int n = 0;
        for (const std::string& w : capture.warnings())
            if (w.find(part) != std::string::npos) ++n;
        return n;
    }

    engine::MessageCapture capture;
    engine::SceneTree tree;
    game::Log* log = nullptr;
};

}  // namespace stores_test
