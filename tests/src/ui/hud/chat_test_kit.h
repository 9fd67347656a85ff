#pragma once
// A tree for the chat's tests: the log, the settings store in a private folder, the
// item catalog and the quest store (whose splitter reads chat links), English texts
// on a manual clock; and readers of what a rich-text label was given.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/stores/quest_state.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace chat_test {

// "First Steps", active, stage `stage` of `stages`, progress of count.
inline std::string quest_token(int stage = 0, int stages = 3, int progress = 0, int count = 0,
                               const std::string& state = "a") {
    return "[[quest:v1|1|" + state + "|" + std::to_string(stage) + "|" + std::to_string(progress) + "|" +
           std::to_string(count) + "|" + std::to_string(stages) + "]]";
}

// One styled piece as the label holds it.
struct Piece {
    std::string text;
    engine::Color color;
    bool underline = false;
    int meta = -1;
};

inline std::vector<Piece> pieces_of(const engine::RichTextLabel& label) {
    std::vector<Piece> out;
    for (const auto& paragraph : label.paragraphs())
        for (const auto& span : paragraph.spans)
            out.push_back({span.text, span.style.color, span.style.underline, span.style.meta});
    return out;
}

class ChatTree : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("chat_test");
        testfixture::load_packaged_translations().set_locale("en");
        engine::Clock::set_manual(true);
        capture = std::make_unique<engine::MessageCapture>();
        tree = std::make_unique<engine::SceneTree>();
        tree->add_autoload_new<game::Log>("Log");
        global = tree->add_autoload_new<game::Global>("Global");
        items = tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        quests = tree->add_autoload_new<game::QuestState>("QuestState");
        tree->step(0.0);
        engine::TranslationServer::get().set_locale("en");  // the settings start Polish
    }
    void TearDown() override {
        tree.reset();
        capture.reset();
        testfixture::close_user_folder(dir);
    }
    void frame(double seconds = 1.0 / 60.0) {
        engine::Clock::advance_seconds(seconds);
        tree->step(seconds);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::MessageCapture> capture;
    std::unique_ptr<engine::SceneTree> tree;
    game::Global* global = nullptr;
    game::ItemsDB* items = nullptr;
    game::QuestState* quests = nullptr;
};

}  // namespace chat_test
