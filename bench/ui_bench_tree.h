#pragma once
// What a window benchmark starts from: a manual clock, the game's texts (loaded once per
// program) and a 1280 × 720 tree with the log and the settings service. The item windows add
// the effect and item catalogs and the backpack store. The clock is given back after the tree.

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/stores/effects_db.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"

namespace benchsupport {

struct UiBenchTree {
    UiBenchTree() {
        engine::Clock::set_manual(true);
        auto& texts = engine::TranslationServer::get();
        if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
        engine::Viewport::of_tree(tree.get())->set_size({1280, 720});
        tree->add_autoload_new<game::Log>("Log");
        global = tree->add_autoload_new<game::Global>("Global");
    }
    ~UiBenchTree() {
        tree.reset();
        engine::Clock::set_manual(false);
    }
    UiBenchTree(const UiBenchTree&) = delete;
    UiBenchTree& operator=(const UiBenchTree&) = delete;

    game::EquipmentManager* add_item_stores() {
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        return tree->add_autoload_new<game::EquipmentManager>("EquipmentManager");
    }

    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
    game::Global* global = nullptr;
};

}  // namespace benchsupport
