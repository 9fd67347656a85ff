#pragma once
// The shared base of the world effects: one short-lived node under the effect host
// that runs its own clock, redraws itself from it and frees itself at its end.
//
// A subclass's configure checks its inputs first (refusing costs nothing), then
// fills the identity fields, reads the reduced-motion setting once, sets
// `duration`, places itself on whole pixels in its floor's draw-order band (an
// anchor that is not finite refuses), names itself and calls `_finish_configure`.
// The standard frame: an unconfigured node frees itself (unless it idles); a lost
// actor may end it; the clock moves by the delta (a negative one counts as 0) and
// never past the end; one redraw; at the end one deferred free. The standard draw
// asks the subclass for its opacity and draws nothing at 0 or less.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "src/services/web_socket_service_links.h"

namespace game {

class EffectNode : public engine::Node2D {
public:
    // --- draw order: floor × FLOOR_Z_BAND + the offset of the kind, absolute ---
    static constexpr int FLOOR_Z_BAND = 100;
    static constexpr int GROUND_EFFECT_Z_OFFSET = -1;  // rings under the actors
    static constexpr int GHOST_Z_OFFSET = 1;           // silhouettes, snapshots, dissolves
    static constexpr int TELEGRAPH_Z_OFFSET = 2;       // footprints, cast telegraphs, fields
    static constexpr int GROUND_Z_OFFSET = 3;          // aim preview, area spells, ground marks, whirls
    static constexpr int CHAIN_Z_OFFSET = 5;           // chain sparks
    static constexpr int AIR_Z_OFFSET = 8;             // swings, shots, airborne spells
    static constexpr int OVERHEAD_Z_OFFSET = 24;       // the cooldown puff, above all of its floor
    // The overlays that do not sit in the band: the frozen look one above the actor's
    // body (relative), the stunned look inside the overhead display (relative).
    static constexpr int ICED_ABOVE_BODY_Z = 1;
    static constexpr int STUNNED_OVERLAY_Z = 30;

    // --- anchors ---
    // Ground rings and targets' ground points; the characters' selection ring sits at the same offset.
    static constexpr engine::Vector2 RING_OFFSET{0.0f, 8.0f};
    static constexpr engine::Vector2 TARGET_ANCHOR = RING_OFFSET;
    // Body height: where swings, shots and casts start or land.
    static constexpr engine::Vector2 ACTOR_ANCHOR{0.0f, -3.0f};
    static constexpr engine::Vector2 CAST_ANCHOR = ACTOR_ANCHOR;
    static constexpr float TILE_SIZE_PX = 32.0f;

    // --- time ---
    // Progress divides by at least this, so a zero duration can do no harm.
    static constexpr double MIN_PROGRESS_DURATION = 0.001;
    // A cast countdown that the server never finished frees itself this long after its end.
    static constexpr double CAST_EXPIRY_GRACE = 1.0;
    static constexpr double LEAK_GRACE_SECONDS = 1.0;
    // Server cast times are taken within 0..this (one hour) before any arithmetic on them.
    static constexpr std::int64_t MAX_CAST_MS = 3'600'000;

    static constexpr std::string_view REDUCED_MOTION_SETTING = "game/general/reduced_motion";
    // The longest skill id a node name carries.
    static constexpr std::size_t NAME_SKILL_CHARS = 48;

    explicit EffectNode(std::string name = "Effect");

    // An opaque colour from 0xrrggbb.
    [[nodiscard]] static constexpr engine::Color hex_rgb(std::uint32_t hex) {
        return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
    }

    // --- identity, read back by the host ---
    std::int64_t source_id = 0;
    std::int64_t target_id = 0;
    std::string skill_id;
    std::int64_t cast_id = 0;
    WireCell center_tile;
    int tile_z = 0;
    double elapsed = 0.0;
    double duration = 0.0;
    bool reduced_motion = false;

    [[nodiscard]] bool is_configured() const { return _configured; }
    // elapsed / max(duration, MIN_PROGRESS_DURATION), within 0..1.
    [[nodiscard]] double progress() const { return progress_of(elapsed, duration); }
    [[nodiscard]] static double progress_of(double elapsed, double duration);
    // The opacity of the moment; 1 unless the effect fades.
    [[nodiscard]] virtual double opacity_at(double /*t*/) const { return 1.0; }

    // The server's cast timing on the clock: the whole cast when remaining_ms is negative,
    // else what is left of it, clamped to 0..duration_ms.
    struct CastClock {
        double duration = 0.0;
        double elapsed = 0.0;
    };
    [[nodiscard]] static CastClock cast_clock(std::int64_t duration_ms, std::int64_t remaining_ms);
    [[nodiscard]] static std::int64_t clamp_cast_ms(std::int64_t ms);

    // A colour written as six hex digits, opaque.
    [[nodiscard]] static constexpr engine::Color rgb(std::uint32_t hex) {
        return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
    }
    [[nodiscard]] static int floor_z(int floor, int offset) { return floor * FLOOR_Z_BAND + offset; }
    [[nodiscard]] static bool read_reduced_motion();
    // A node name: the prefix and each part joined by "_", integers in decimal, texts reduced
    // to letters, digits and "_" and cut at NAME_SKILL_CHARS. For inspection only.
    using NamePart = std::variant<std::int64_t, std::string_view>;
    [[nodiscard]] static std::string effect_name(std::string_view prefix, std::initializer_list<NamePart> parts);

    void _process(double delta) override;
    void _draw() override;

protected:
    // Places the node on whole pixels in the floor's band; false (nothing changed) for a point
    // that is not finite.
    bool _place(engine::Vector2 position, int floor, int z_offset);
    // The visible screen in this node's own coordinates; none outside a running scene.
    [[nodiscard]] std::optional<engine::Rect2> _local_view_rect() const;
    // The last step of a successful configure.
    void _finish_configure(const std::string& name);
    // False when the followed actor is lost and the effect ends with it.
    virtual bool _follow() { return true; }
    // What the draw does not draw itself (child nodes, shader parameters), from the clock.
    virtual void _update_from_clock() {}
    virtual void _draw_layers(double /*opacity*/) {}
    // Kinds that wait for a late configure instead of freeing themselves.
    [[nodiscard]] virtual bool _idles_unconfigured() const { return false; }
    // Asks for the deferred free once.
    void _end();

private:
    bool _configured = false;
};

}  // namespace game
