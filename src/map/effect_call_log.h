#pragma once
// The record the stand-ins of the map's effects keep of the calls made to them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One recorded call: its name and the key (or other short argument) it named.
struct EffectCall {
    std::string name;
    std::string arg;
    bool operator==(const EffectCall&) const = default;
};

// A bounded record of calls: the newest LIMIT calls and the count of all of them. A crowd's
// conditions are synced many times a second, so the record stays small (a few hundred kB).
class EffectCallLog {
public:
    static constexpr std::size_t LIMIT = 1u << 12;
    void add(std::string name, std::string arg = {});
    void clear() { _calls.clear(); }
    [[nodiscard]] const std::vector<EffectCall>& calls() const { return _calls; }
    [[nodiscard]] std::size_t count(std::string_view name) const;
    [[nodiscard]] std::uint64_t total() const { return _total; }

private:
    std::vector<EffectCall> _calls;
    std::uint64_t _total = 0;
};

}  // namespace game
