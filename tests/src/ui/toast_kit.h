#pragma once
// The texts of the toasts on screen, newest first (empty without the toast service).

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/toast.h"

namespace testkit {

inline std::vector<std::string> toast_texts() {
    std::vector<std::string> out;
    const game::Toast* toast = game::Toast::get();
    for (int i = 0; toast && toast->column() && i < toast->column()->get_child_count(); ++i)
        if (auto* text = toast->column()->get_child(i)->get_node_as<engine::Label>("Text")) out.push_back(text->get_text());
    return out;
}

}  // namespace testkit
