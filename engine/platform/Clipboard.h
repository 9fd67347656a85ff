#pragma once
// The system clipboard (plain text), behind an interface: SdlClipboard in the
// client, FakeClipboard in tests. Text read back is capped, so a huge paste
// cannot flood whatever takes it.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    static constexpr std::size_t MAX_TEXT_BYTES = std::size_t{1} << 20;

    virtual ~Clipboard() = default;
    [[nodiscard]] virtual std::string get_text() const = 0;
    virtual void set_text(std::string_view text) = 0;
    [[nodiscard]] virtual bool has_text() const { return !get_text().empty(); }

    // Cuts text to at most `max_bytes`, never inside a UTF-8 sequence.
    [[nodiscard]] static std::string capped(std::string_view text, std::size_t max_bytes = MAX_TEXT_BYTES);
};

}  // namespace engine
