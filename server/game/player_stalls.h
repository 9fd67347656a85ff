#pragma once
// The players' stalls as the local world keeps them: a name and up to SLOTS
// listings, each naming an item of the owner's backpack by its instance id and
// a price in gold. The item stays in the backpack until it is sold; a listing
// whose item left the backpack is dropped when the stall is next read. Every
// refusal is a reason code that `shop_result` carries.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

class PlayerStalls {
public:
    static constexpr int SLOTS = 8;
    static constexpr std::size_t MAX_NAME_CHARS = 24;
    static constexpr std::int64_t MAX_PRICE = 1'000'000'000;

    struct Listing {
        std::int64_t iid = 0;
        std::int64_t price = 0;
    };
    struct Stall {
        std::string name;
        std::map<int, Listing> listings;
    };

    // The name without surrounding whitespace: 1 to 24 characters, none a control; else none.
    [[nodiscard]] static std::optional<std::string> clean_name(std::string_view raw);

    [[nodiscard]] const Stall* find(std::int64_t owner) const;
    // Each returns the refusal's reason code, empty when done.
    [[nodiscard]] std::string open(std::int64_t owner, std::string_view raw_name);
    [[nodiscard]] std::string list(std::int64_t owner, const Backpack& bag, std::int64_t iid, std::int64_t slot,
                                   std::int64_t price);
    [[nodiscard]] std::string unlist(std::int64_t owner, std::int64_t slot);
    // False when the owner had no stall.
    bool close(std::int64_t owner);
    // Drops the listings whose item is no longer in the backpack.
    void prune(std::int64_t owner, const Backpack& bag);
    // The listing of a slot, taken off the stall (a sale); none when the slot is empty.
    [[nodiscard]] std::optional<Listing> take(std::int64_t owner, std::int64_t slot);
    // Every slot as a `ShopSlotEntry`, the empty ones with an empty item id.
    [[nodiscard]] engine::Value slots(std::int64_t owner, const Backpack& bag) const;

private:
    std::map<std::int64_t, Stall> _stalls;
};

}  // namespace lw
