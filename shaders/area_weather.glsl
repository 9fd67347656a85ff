// Rain, snow or a storm over the cells of one kind. The coverage picture holds the
// strength per cell (thinned beside roofs); nothing falls where the shelter picture
// is 255. Streaks and flakes move along fall_direction at a fixed speed per second
// of animation_time (rain 180, snow 24, storm 240 px/s) and repeat after an hour.
uniform sampler2D coverage_texture;
uniform sampler2D shelter_texture;
uniform int weather_kind = 1;
uniform vec2 fall_direction = vec2(0.7071067811865475, 0.7071067811865475);
uniform float intensity = 0.0;
uniform float daylight = 1.0;
uniform float animation_time = 0.0;
uniform float lightning = 0.0;
uniform vec2 region_origin = vec2(0.0, 0.0);
uniform vec2 region_size = vec2(32.0, 32.0);

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// One layer of drops: cells of `cell` px in the frame that falls with the drops,
// each holding at most one streak `len` px long.
float drops(vec2 p, float cell, float len, float width, float density, float seed) {
    vec2 c = floor(p / cell);
    vec2 f = p - c * cell;
    float h = hash(c + seed);
    if (h > density) return 0.0;
    vec2 centre = vec2(hash(c + seed + 7.0), hash(c + seed + 13.0)) * (cell - vec2(len));
    vec2 d = f - centre - vec2(len * 0.5);
    float along = d.y;
    float across = d.x;
    return (1.0 - smoothstep(width * 0.5, width, abs(across))) * (1.0 - smoothstep(len * 0.4, len * 0.5, abs(along)));
}

void fragment() {
    // The shelter is read cell by cell (no blending across a roof's edge): nothing at all
    // falls on a roofed cell.
    ivec2 cells = textureSize(shelter_texture, 0);
    ivec2 cell = clamp(ivec2(floor(UV * vec2(cells))), ivec2(0), cells - 1);
    float shelter = texelFetch(shelter_texture, cell, 0).r;
    float cover = texture(coverage_texture, UV).r;
    if (shelter >= 0.999 || cover <= 0.0) {
        COLOR = vec4(0.0);
        return;
    }
    float speed = weather_kind == 2 ? 24.0 : (weather_kind == 3 ? 240.0 : 180.0);
    // Seconds within the hour: the picture at t and t + 3600 is the same.
    float t = mod(animation_time, 3600.0);
    vec2 world = region_origin + UV * region_size;
    vec2 dir = normalize(fall_direction);
    vec2 side = vec2(-dir.y, dir.x);
    // Coordinates in the falling frame: along the fall and across it.
    float along = dot(world, dir) - speed * t;
    float across = dot(world, side);
    // The falling frame repeats every 180 * 3600 px along the fall for every speed (24 and 240
    // divide it), so the hour's wrap lands on the same picture.
    along = mod(along, 648000.0);
    vec2 p = vec2(across, along);
    float a = 0.0;
    vec3 rgb;
    if (weather_kind == 2) {
        float flakes = drops(p, 22.0, 3.0, 3.0, 0.55, 1.0) + drops(p + vec2(9.0, 0.0), 31.0, 4.0, 4.0, 0.45, 3.0);
        a = flakes * 0.9;
        rgb = vec3(0.95, 0.97, 1.0);
    } else {
        float streaks = drops(p, 28.0, 18.0, 1.5, 0.45, 1.0) + drops(p + vec2(11.0, 0.0), 41.0, 24.0, 1.9, 0.4, 5.0);
        a = streaks * 0.65;
        rgb = mix(vec3(0.55, 0.62, 0.75), vec3(0.78, 0.84, 0.95), daylight);
        if (weather_kind == 3) a *= 1.25;
    }
    float veil = weather_kind == 3 ? 0.18 : (weather_kind == 1 ? 0.08 : 0.03);
    float strength = clamp(intensity, 0.0, 1.0) * cover;
    // A grey veil under the drops: the light dims under rain clouds.
    vec3 tint = mix(vec3(0.1, 0.12, 0.18), vec3(0.3, 0.34, 0.4), daylight);
    // Drawn unshaded: the drops take the light of the hour from `daylight` themselves.
    rgb *= 0.3 + 0.7 * daylight;
    vec3 colour = mix(tint, rgb, clamp(a, 0.0, 1.0));
    float alpha = clamp(veil + a, 0.0, 1.0) * strength;
    if (weather_kind == 3 && lightning > 0.0) {
        colour = mix(colour, vec3(0.92, 0.95, 1.0), lightning);
        alpha = max(alpha, 0.55 * lightning * strength);
    }
    COLOR = vec4(colour, alpha);
}
