// Diagonal stripes across the item's region, in two colours; the item's own
// texture shows through the light stripes. Used by the renderer's reference scene.
uniform vec4 stripe_color : source_color = vec4(1.0, 0.8, 0.2, 1.0);
uniform float stripes = 6.0;
uniform bool show_texture = true;

void fragment() {
    float band = step(0.5, fract((REGION_UV.x + REGION_UV.y) * stripes * 0.5));
    vec4 base = show_texture ? COLOR : VERTEX_COLOR;
    COLOR = mix(stripe_color, base, band);
}
