// A child made late goes just after the last sibling that comes before it, whichever place it
// was added at and wherever those siblings stand.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "src/core/child_place.h"

namespace {

std::string order(const engine::Node& parent) {
    std::string out;
    for (const auto& child : parent.children()) out += child->get_name();
    return out;
}

}  // namespace

TEST(ChildPlace, ALateChildGoesJustAfterTheLastSiblingBeforeIt) {
    const struct {
        const char* siblings;  // in their order, the late child 'x' among them where it was added
        const char* before;    // the siblings that come before it
        const char* placed;
    } cases[] = {
        {"abcx", "a", "axbc"},       // added last, after the first
        {"abcx", "ac", "abcx"},      // after the last of several, wherever the others stand
        {"abcx", "", "xabc"},        // none before it: first of all
        {"xabc", "b", "abxc"},       // added first: moves down past what comes before it
        {"axbc", "abc", "abcx"},     // added in the middle: to the end
        {"abxc", "a", "axbc"},       // moves up
        {"x", "", "x"},              // alone
        {"abcx", "abc", "abcx"},     // already in its place
    };
    for (const auto& c : cases) {
        engine::Node parent("Parent");
        engine::Node* late = nullptr;
        for (const char* name = c.siblings; *name; ++name) {
            engine::Node* made = parent.add_new<engine::Node>(std::string(1, *name));
            if (*name == 'x') late = made;
        }
        const std::string before = c.before;
        game::place_after_last(parent, *late, [&](const engine::Node& sibling) {
            return before.find(sibling.get_name()) != std::string::npos;
        });
        EXPECT_EQ(order(parent), c.placed) << c.siblings << " with " << c.before << " before";
    }
}
