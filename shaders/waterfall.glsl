// Falling water on a map-object picture: streaks slide toward the face the fall lands
// on (0 down, 1 right, 2 both), coloured like the tileset's water.
uniform sampler2D flow_noise;
uniform vec4 deep_color : source_color = vec4(0.17, 0.37, 0.45, 1.0);
uniform vec4 shallow_color : source_color = vec4(0.30, 0.49, 0.53, 1.0);
uniform vec4 foam_color : source_color = vec4(0.69, 0.86, 0.85, 1.0);
uniform vec4 atlas_region = vec4(0.0, 0.0, 64.0, 96.0);
uniform vec2 texture_origin = vec2(0.0, 0.0);
uniform int face = 0;
// Seconds of the fall's own clock; below 0 the renderer's clock runs it.
uniform float animation_time = -1.0;

void fragment() {
    float t = animation_time >= 0.0 ? animation_time : TIME;
    vec2 p = (UV / TEXTURE_PIXEL_SIZE - atlas_region.xy) / atlas_region.zw;
    vec2 flow = face == 1 ? vec2(-t * 0.45, 0.0) : face == 2 ? vec2(-t * 0.32, -t * 0.32) : vec2(0.0, -t * 0.45);
    vec2 stretch = face == 1 ? vec2(0.35, 1.6) : face == 2 ? vec2(0.8, 0.8) : vec2(1.6, 0.35);
    float n = texture(flow_noise, fract(p * stretch + flow)).r;
    float streak = smoothstep(0.45, 0.85, n);
    vec3 water = mix(deep_color.rgb, shallow_color.rgb, 0.5 + 0.5 * n);
    vec3 colour = mix(COLOR.rgb, water, 0.35);
    colour = mix(colour, foam_color.rgb, streak * 0.55);
    COLOR = vec4(colour, COLOR.a);
}
