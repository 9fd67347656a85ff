// Wind sway of a single-picture map object in the draw-order comparison scene: the
// crown moves sideways by amount x (1 - v)^2 x sin(1.6 t + phase) pixels, v running from
// 0 at the top edge to 1 at the foot, so the foot stays put. Canvas materials are
// fragment programs here, so the picture's lookup moves instead of its corners; the
// lookup never leaves the picture's own atlas region.
uniform float amount = 2.5;  // pixels at the top edge
uniform float phase = 0.0;   // radians; neighbours differ so they sway out of step

void fragment() {
    float v = REGION_UV.y;
    float sway = amount * (1.0 - v) * (1.0 - v) * sin(1.6 * TIME + phase);
    // The region's size in UV units: UV runs linearly with REGION_UV on each axis.
    vec2 region_size = fwidth(UV) / max(fwidth(REGION_UV), vec2(1e-6));
    float moved = REGION_UV.x - sway * TEXTURE_PIXEL_SIZE.x / max(region_size.x, 1e-6);
    float inside = step(0.0, moved) * step(moved, 0.9999);
    vec2 shifted = vec2(clamp(moved, 0.0, 0.9999), REGION_UV.y);
    COLOR = texture(TEXTURE, UV + (shifted - REGION_UV) * region_size) * VERTEX_COLOR * inside;
}
