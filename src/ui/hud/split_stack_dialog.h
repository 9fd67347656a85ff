#pragma once
// The HUD's quantity chooser for taking or throwing part of a pile (HUD/SplitStackDialog):
// a number from 1 to the pile's count, starting at the whole pile, opened at the pointer.
// Only the latest open's confirmation is kept.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/ConfirmationDialog.h"
#include "src/entities/split_stack_opener.h"

namespace engine {
class SpinBox;
}

namespace game {

class SplitStackDialog : public engine::ConfirmationDialog, public SplitStackOpener {
public:
    static constexpr const char* NODE_NAME = "SplitStackDialog";

    SplitStackDialog();

    void open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
              const std::string& title_key = DEFAULT_TITLE, const std::string& ok_key = DEFAULT_OK) override;
    // As the OK button does, with the chooser at this number (tests and scripted scenes).
    void confirm_with(std::int64_t quantity);

    [[nodiscard]] engine::SpinBox* amount() const { return _amount; }
    [[nodiscard]] std::int64_t max_count() const { return _max_count; }

private:
    void _on_confirmed();

    engine::SpinBox* _amount = nullptr;
    std::int64_t _max_count = 0;
    std::function<void(std::int64_t)> _on_confirm;
};

}  // namespace game
