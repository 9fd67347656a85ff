#pragma once
// The process-wide store of what the local character wears and carries:
// thirteen equipment slots and four backpack tabs of up to twenty slots. A
// mirror of the server: the spawn answer fills it whole, `inventory_update`
// messages change it, and windows never write it (they send requests and wait
// for the answering update). Items arrive as `WireItem` records and are held as
// `ItemStack` records, with their name, icon path and, for timed items, the
// moment of arrival and the current light state, which a half-second poll keeps current.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class EquipmentManager : public engine::Node {
public:
    using Value = engine::Value;
    using Tab = std::map<int, Value>;

    static constexpr int EQUIP_SLOT_COUNT = 13;
    static constexpr int INV_TABS = 4;
    static constexpr int INV_SLOTS_PER_TAB = 20;
    static constexpr int BASE_SLOTS = 10;
    static constexpr double LIGHT_POLL_SECONDS = 0.5;
    static constexpr std::array<int, INV_TABS> DEFAULT_CAPACITIES = {BASE_SLOTS, 0, 0, 0};

    EquipmentManager();

    [[nodiscard]] static EquipmentManager* get();

    // Installs the store's entries in the game socket's dispatch.
    void connect_to_socket(WebSocketServiceNew* socket);

    // --- from the server ---
    // Replaces the whole store; an empty dictionary is ignored.
    void apply_inventory_snapshot(const Value& data);
    // The spawn answer's inventory: always replaces the store (absent or empty
    // means empty), so the previous character's items never show.
    void apply_spawn_inventory(const Value& data);
    void apply_inventory_delta(const Value& data);

    // --- lookups ---
    [[nodiscard]] const Value& get_equipped_item(int slot) const;  // empty dictionary when none
    [[nodiscard]] Value get_all_equipped() const;
    [[nodiscard]] const Value& get_inv_item(int tab, int slot) const;
    [[nodiscard]] int tab_capacity(int tab) const;
    [[nodiscard]] Value first_free_slot() const;

    // --- local changes (not used in play: the server sends every change) ---
    void equip_item(int slot, const Value& item);
    void unequip_item(int slot) { equip_item(slot, Value::object()); }
    void clear_all_equipment();

    // A `WireItem` as the stores hold it (fields iid to icon_path, and the run
    // fields of a timed item with its light state).
    [[nodiscard]] static Value take_in_item(const Value& wire);
    [[nodiscard]] bool is_light_poll_on() const { return is_processing(); }

    // Readable by the windows and the tooltip; only the store writes them.
    std::map<int, Value> equipment;
    std::map<int, Tab> inv;
    std::array<int, INV_TABS> capacities = DEFAULT_CAPACITIES;

    engine::Signal<int, const Value&> equipment_changed;
    engine::Signal<> inventory_changed;
    engine::Signal<const std::string&> inventory_error;

    void _ready() override;
    void _process(double delta) override;

private:
    void replace_from(const Value& data);
    void overwrite_capacities(const Value& list);
    [[nodiscard]] Value wrap_item(const Value& wire);
    void emit_all_slots();

    double _poll_accumulator = 0.0;
};

}  // namespace game
