// Wind sway of a single-picture map object in the draw-order comparison scene: the
// crown moves sideways by amount x (1 - v)^2 x sin(1.6 t + phase) pixels, v running from
// 0 at the top edge to 1 at the foot, so the foot stays put. Canvas materials are
// fragment programs here, so the picture's lookup moves instead of its corners; the
// lookup never leaves the picture's own region.
uniform float amount = 2.5;  // pixels at the top edge
uniform float phase = 0.0;   // radians; neighbours differ so they sway out of step

void fragment() {
    float v = REGION_UV.y;
    float sway = amount * (1.0 - v) * (1.0 - v) * sin(1.6 * TIME + phase);
    vec2 moved = UV - vec2(sway * TEXTURE_PIXEL_SIZE.x, 0.0);
    float inside = step(REGION_RECT.x, moved.x) * step(moved.x, REGION_RECT.x + REGION_RECT.z);
    COLOR = texture(TEXTURE, moved) * VERTEX_COLOR * inside;
}
