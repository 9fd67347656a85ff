/*
 * Checks that an item drag payload keeps its fields on the way through to_value and from_value,
 * and that from_value gives nothing for data that is not a complete item drag. The second test
 * also pins when a location counts as a backpack one. The tests share no state.
 */
#include <gtest/gtest.h>

#include "src/ui/handlers/item_drag_payload.h"

namespace game {
namespace {

using engine::Value;

TEST(ItemDragPayloadTest, ReadsBackWhatItWrites) {
    ItemDragPayload payload{"container", 4, 1, ItemLocation::inv(1, 4), {{"iid", 77}, {"def", "iron_helmet"}, {"count", 3}}};
    const std::optional<ItemDragPayload> back = ItemDragPayload::from_value(payload.to_value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->origin, "container");
    EXPECT_EQ(back->loc, ItemLocation::inv(1, 4));
    EXPECT_EQ(back->container_tab, 1);
    EXPECT_EQ(back->count(), 3);
    EXPECT_EQ(back->iid(), 77);
    // The doll's payload has no container tab at all.
    const Value doll = ItemDragPayload{"equipment", 2, std::nullopt, ItemLocation::equip(2), Value::object()}.to_value();
    EXPECT_FALSE(doll.contains("container_tab"));
    // An item object without a count still reads as one piece, so a payload from the doll need not
    // carry the field.
    EXPECT_EQ(ItemDragPayload::from_value(doll)->count(), 1);
}

TEST(ItemDragPayloadTest, OtherPayloadsAndBrokenLocationsAreNoItem) {
    const Value item = {{"iid", 1}};
    // Each entry breaks one thing: no item data, a location that is text instead of an object, a
    // tab given as text, a fractional slot, item data that is text, or no data at all.
    for (const Value& data : {Value{{"origin", "skill_bar"}, {"slot_index", 3}, {"skill_id", "dash"}},
                              Value{{"type", "skill"}, {"skill_id", "dash"}},
                              Value{{"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 1}}}},
                              Value{{"item_data", item}, {"loc", "inv"}},
                              Value{{"item_data", item}, {"loc", {{"loc", "inv"}, {"tab", "0"}, {"slot", 1}}}},
                              Value{{"item_data", item}, {"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 1.5}}}},
                              Value{{"item_data", "x"}, {"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 1}}}}, Value()})
        EXPECT_FALSE(ItemDragPayload::from_value(data)) << data.dump();
    // A tab below 0 is refused even though the location kind is "inv".
    EXPECT_FALSE((ItemLocation{"inv", -1, 0}.is_backpack()));
    EXPECT_FALSE(ItemLocation::equip(0).is_backpack());
}

}  // namespace
}  // namespace game
