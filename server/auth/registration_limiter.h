#pragma once
// How many accounts may be made: so many a minute from one source address and so many
// from every source together, since each one costs a password hash and a row for good.
// Safe to call from the server's threads.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace lw {

class RegistrationLimiter {
public:
    struct Rules {
        int per_source = 10;           // registrations from one source in a window
        int in_all = 30;               // registrations from every source together in a window
        std::int64_t window_ms = 60'000;
        std::size_t max_sources = 4096;  // sources remembered at once; past it the shared cap alone holds
    };

    RegistrationLimiter();
    explicit RegistrationLimiter(Rules rules);

    // 0 when a registration from `source` may go ahead now (it is counted); otherwise the
    // whole seconds until one may, at least 1.
    [[nodiscard]] std::int64_t wait_s(const std::string& source, std::int64_t now_ms);

private:
    struct Window {
        std::int64_t start_ms = 0;
        int count = 0;
    };
    // Opens a new window when the old one is over; the seconds left of a full one, else 0.
    [[nodiscard]] std::int64_t full(Window& w, int allowed, std::int64_t now_ms) const;

    Rules _rules;
    std::mutex _mutex;
    std::map<std::string, Window> _sources;
    Window _all;
};

}  // namespace lw
