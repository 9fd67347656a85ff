#pragma once
// The HUD's quantity chooser for taking part of a pile (HUD/SplitStackDialog).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class SplitStackOpener {
public:
    static constexpr std::string_view PATH = "Game/UI/HUD/SplitStackDialog";  // from the tree's root
    static constexpr const char* DEFAULT_TITLE = "SPLIT_STACK_TITLE";
    static constexpr const char* DEFAULT_OK = "SPLIT_STACK_OK";
    // Ignored below 2; otherwise a chooser from 1 to max_count, starting at max_count.
    // A second open replaces the first one's confirmation.
    virtual void open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
                      const std::string& title_key = DEFAULT_TITLE, const std::string& ok_key = DEFAULT_OK) = 0;

protected:
    ~SplitStackOpener() = default;
};

}  // namespace game
