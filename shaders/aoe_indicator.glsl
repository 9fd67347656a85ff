// The square footprint of an area skill, painted inside one quad: a faint fill, the
// tile grid, a firm outline with corner brackets, and a sweep driven by `progress`.
// The flash sends a bright square front from the centre to the edge; a countdown
// fills an inner square from the centre that reaches the edge when the cast lands;
// an aim preview shows the valid or the invalid colours. Chained areas get a
// diagonal hatch so they read apart from a plain area.
uniform vec2 quad_size_px = vec2(106.0, 106.0);
uniform vec2 shape_size_px = vec2(96.0, 96.0);
uniform float tile_size_px = 32.0;
uniform float chain_mode = 0.0;
uniform float countdown_mode = 0.0;
uniform float aim_mode = 0.0;
uniform float aim_valid = 1.0;
uniform vec4 fill_color : source_color = vec4(0.96, 0.18, 0.1, 0.16);
uniform vec4 outline_color : source_color = vec4(1.0, 0.48, 0.2, 0.96);
uniform vec4 invalid_fill_color : source_color = vec4(0.96, 0.1, 0.08, 0.25);
uniform vec4 invalid_outline_color : source_color = vec4(1.0, 0.28, 0.18, 1.0);
uniform float progress = 0.0;
uniform float opacity = 0.0;

void fragment() {
    vec2 p = (UV - vec2(0.5)) * quad_size_px;
    vec2 half_shape = shape_size_px * 0.5;
    vec2 d = abs(p);
    // Outside the footprint only a soft halo of the outline.
    float outside = max(d.x - half_shape.x, d.y - half_shape.y);
    bool invalid = aim_mode > 0.5 && aim_valid < 0.5;
    vec4 fill = invalid ? invalid_fill_color : fill_color;
    vec4 line = invalid ? invalid_outline_color : outline_color;
    if (outside > 0.0) {
        float halo = clamp(1.0 - outside / 4.0, 0.0, 1.0);
        COLOR = vec4(line.rgb, line.a * 0.22 * halo * halo * opacity);
        return;
    }
    float edge = -outside;  // pixels inside the outline
    float a = fill.a;
    vec3 rgb = fill.rgb;
    // The grid of tiles, faint.
    vec2 cell = mod(p + half_shape, vec2(tile_size_px));
    float grid_d = min(min(cell.x, tile_size_px - cell.x), min(cell.y, tile_size_px - cell.y));
    float grid = 1.0 - smoothstep(0.0, 1.2, grid_d);
    a = max(a, line.a * 0.28 * grid);
    if (chain_mode > 0.5) {
        float hatch = mod(p.x + p.y, 8.0);
        a = max(a, fill.a * 1.8 * (1.0 - smoothstep(0.0, 1.5, min(hatch, 8.0 - hatch))));
    }
    float r = max(d.x / max(half_shape.x, 1.0), d.y / max(half_shape.y, 1.0));  // 0 centre .. 1 edge
    if (countdown_mode > 0.5) {
        // The inner square deepens the fill up to the front; the front is a bright band.
        float front = progress;
        a = max(a, r <= front ? fill.a * 2.2 : a);
        float band = 1.0 - smoothstep(0.0, 2.0, abs(r - front) * max(half_shape.x, half_shape.y));
        a = max(a, line.a * 0.75 * band);
        rgb = mix(rgb, line.rgb, band);
    } else if (aim_mode < 0.5) {
        // The flash: a front that runs out and leaves the area lit behind it.
        float front = progress;
        float band = 1.0 - smoothstep(0.0, 5.0, abs(r - front) * max(half_shape.x, half_shape.y));
        a = max(a, line.a * 0.6 * band);
        a = max(a, r <= front ? fill.a * 1.6 : a);
        rgb = mix(rgb, line.rgb, band);
    }
    // The outline, and brackets at the four corners.
    float outline = 1.0 - smoothstep(1.0, 2.2, edge);
    bool near_corner = d.x > half_shape.x - 9.0 && d.y > half_shape.y - 9.0;
    float bracket = near_corner ? 1.0 - smoothstep(2.0, 3.6, edge) : 0.0;
    float stroke = max(outline, bracket);
    rgb = mix(rgb, line.rgb, stroke);
    a = max(a, line.a * stroke);
    COLOR = vec4(rgb, a * opacity);
}
