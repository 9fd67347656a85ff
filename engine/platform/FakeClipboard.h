#pragma once
// The clipboard of tests: keeps the text in memory, capped like the system one,
// and counts the writes.

#include <string>
#include <string_view>

#include "engine/platform/Clipboard.h"

namespace engine {

class FakeClipboard : public Clipboard {
public:
    [[nodiscard]] std::string get_text() const override { return _text; }
    void set_text(std::string_view text) override {
        _text = capped(text);
        ++_writes;
    }
    [[nodiscard]] int write_count() const { return _writes; }

private:
    std::string _text;
    int _writes = 0;
};

}  // namespace engine
