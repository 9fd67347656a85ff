// Shadows of clouds drifting over open ground. The coverage picture marks the cells
// the sky reaches; the noise, read at world positions, moves slowly with the wind: the
// drift (world pixels) is given in whole screen pixels, so frames between two steps repeat.
uniform sampler2D noise_texture;
uniform sampler2D coverage_texture;
uniform bool coverage_enabled = true;
uniform float shadow_strength = 0.16;
uniform vec2 region_origin = vec2(0.0, 0.0);
uniform vec2 region_size = vec2(32.0, 32.0);
uniform vec2 drift = vec2(0.0, 0.0);

void fragment() {
    vec2 world = region_origin + UV * region_size;
    float cover = coverage_enabled ? texture(coverage_texture, UV).r : 1.0;
    float n = texture(noise_texture, fract((world + drift) / 3072.0)).r;
    float cloud = smoothstep(0.48, 0.68, n);
    COLOR = vec4(0.05, 0.07, 0.12, shadow_strength * cloud * cover);
}
