#pragma once
// The charge of a timed item as a label ("Remaining: 4:12", "Fully charged",
// "Spent") that counts itself down while the item is lit.

#include <string>

#include "engine/core/Value.h"
#include "engine/ui/Label.h"

namespace game {

class ItemChargeLabel : public engine::Label {
public:
    static constexpr double REFRESH_SECONDS = 0.25;

    explicit ItemChargeLabel(std::string name = "ItemChargeLabel");

    // Shows the charge now and keeps refreshing while the item is lit.
    void setup(std::string def_id, engine::Value item);
    // The text for the charge at this moment; false once it is spent.
    bool refresh();

    void _process(double delta) override;

private:
    std::string _def_id;
    engine::Value _item = engine::Value::object();
    double _elapsed = 0.0;
};

}  // namespace game
