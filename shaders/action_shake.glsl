// Action look of an object being worked (a tree under the axe, a rock under the
// pickaxe): the picture wobbles a pixel or two sideways and a little up and down.
// Only the texture lookup moves, and never past the picture's own atlas region,
// so a neighbouring picture of the atlas cannot show at the edges.
uniform float amplitude = 1.5;  // texture pixels
uniform float speed = 22.0;     // radians per second

void fragment() {
    // The region's size in UV units: UV runs linearly with REGION_UV on each axis.
    vec2 region_size = fwidth(UV) / max(fwidth(REGION_UV), vec2(1e-6));
    vec2 wobble = amplitude * vec2(sin(TIME * speed), 0.5 * sin(TIME * speed * 1.7));
    vec2 shifted = REGION_UV + wobble * TEXTURE_PIXEL_SIZE / max(region_size, vec2(1e-6));
    float inside = step(0.0, shifted.x) * step(0.0, shifted.y) * step(shifted.x, 0.9999) * step(shifted.y, 0.9999);
    vec4 picture = texture(TEXTURE, UV + (clamp(shifted, 0.0, 0.9999) - REGION_UV) * region_size);
    COLOR = picture * VERTEX_COLOR * inside;
}
