// blend: replace
// A shadow caster's twin in the height picture. Writes, where the picture is
// solid: r = height / 512 (the floor's height, plus the picture's own red height
// or, for a character, the height of the pixel above its foot), g = receiver
// kind / 2, b = 1 for objects with relief; alpha marks covered pixels.
// Twins draw as one shared material with their own values on the vertices
// (DRAW_PARAMS: x the floor's height as float bits, y the receiver kind,
// z bit 0 the picture's own height and bit 1 relief, w bit 0 set); a draw
// without them reads the uniforms.
uniform float floor_height = 0.0;
uniform bool texture_height = false;
uniform int receiver = 0;
uniform bool relief = false;

void fragment() {
    vec4 px = texture(TEXTURE, UV);
    if (px.a < 0.5) discard;
    bool from_words = (DRAW_PARAMS.w & 1u) != 0u;
    float h = from_words ? uintBitsToFloat(DRAW_PARAMS.x) : floor_height;
    int kind = from_words ? int(DRAW_PARAMS.y) : receiver;
    bool own_height = from_words ? (DRAW_PARAMS.z & 1u) != 0u : texture_height;
    bool raised = from_words ? (DRAW_PARAMS.z & 2u) != 0u : relief;
    if (own_height) {
        h += px.r * 255.0;
    } else if (kind == 2) {
        // A body stands upright: its pixels rise from the foot, 16 pixels above the frame's
        // bottom, one screen pixel for every 1 / 0.509 units of height (as map objects do).
        h += max((1.0 - REGION_UV.y) * 64.0 - 16.0, 0.0) / 0.509 + 2.0;
    }
    COLOR = vec4(clamp(h / 512.0, 0.0, 1.0), float(kind) / 2.0, raised ? 1.0 : 0.0, 1.0);
}
