#pragma once
// What the effect host asks of the swift-foot trail manager: its stamps share the
// host's budget, so admission counts them and hides the oldest first, and a map
// change drops them all.

#include <cstdint>

namespace game {

class SwiftFootTrailLink {
public:
    // Live stamps of one source, or of all of them for source 0.
    [[nodiscard]] virtual int active_stamp_count(std::int64_t source) const = 0;
    // Hides the oldest live stamp; false when there is none.
    virtual bool release_oldest_stamp() = 0;
    // Drops every track and hides every stamp; the manager stays.
    virtual void clear_all() = 0;

protected:
    ~SwiftFootTrailLink() = default;
};

}  // namespace game
