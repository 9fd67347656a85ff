#pragma once
// What a ground item needs of the HUD's split dialog (node Game/UI/HUD/SplitStackDialog):
// a chooser of 1..max_count that calls back with the amount confirmed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class SplitStackDialogView {
public:
    static constexpr std::string_view PATH = "Game/UI/HUD/SplitStackDialog";

    // Ignored below 2; the chooser starts at max_count.
    virtual void open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
                      const std::string& title_key = "SPLIT_STACK_TITLE", const std::string& ok_key = "SPLIT_STACK_OK") = 0;

protected:
    ~SplitStackDialogView() = default;
};

}  // namespace game
