// Painted fog over its cells. The coverage picture holds one byte of density per
// cell; two tiling noise pictures, read at world positions, make the fog drift in
// banks that stay put on the ground when the region grows. In play the drift follows
// drift_time, which the atmosphere steps so the banks move in whole screen pixels;
// an animation_time of 0 or more sets the time instead.
uniform sampler2D noise_texture;
uniform sampler2D variation_texture;
uniform sampler2D coverage_texture;
uniform bool coverage_enabled = true;
uniform bool variation_enabled = true;
uniform float fog_density = 0.38;
uniform vec4 fog_color : source_color = vec4(0.71, 0.78, 0.81, 0.62);
uniform float animation_time = -1.0;
uniform float drift_time = 0.0;
uniform vec2 region_origin = vec2(0.0, 0.0);
uniform vec2 region_size = vec2(32.0, 32.0);

void fragment() {
    vec2 world = region_origin + UV * region_size;
    float t = animation_time >= 0.0 ? animation_time : drift_time;
    float cover = coverage_enabled ? texture(coverage_texture, UV).r : 1.0;
    vec2 drift = vec2(16.0, 7.0) * t;
    float n = texture(noise_texture, fract((world + drift) / 1024.0)).r;
    float v = 1.0;
    if (variation_enabled) v = texture(variation_texture, fract((world - drift * 0.6) / 2048.0)).r;
    float banks = smoothstep(0.25, 0.8, n * 0.65 + v * 0.55);
    // Painted densities are gentle (a river's mist is 0.3): lift them so thin mist still reads.
    float body = clamp(cover * 2.2, 0.0, 1.0);
    float a = fog_color.a * body * fog_density * (0.6 + 1.2 * banks);
    COLOR = vec4(fog_color.rgb, clamp(a, 0.0, 1.0));
}
