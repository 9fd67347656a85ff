// Moving magma over a magma tile's picture: slow bright veins from the flow noise,
// read over the tile's whole 0..1 place so tiles meet without a seam.
uniform sampler2D flow_noise;
// Where the tile lies in the drawn texture (x, y, width, height in pixels).
uniform vec4 atlas_region = vec4(0.0, 0.0, 32.0, 32.0);
// Seconds of the magma's own clock; below 0 the renderer's clock runs it.
uniform float animation_time = -1.0;

void fragment() {
    float t = animation_time >= 0.0 ? animation_time : TIME;
    vec2 p = (UV / TEXTURE_PIXEL_SIZE - atlas_region.xy) / atlas_region.zw;
    float n1 = texture(flow_noise, fract(p + vec2(t * 0.012, -t * 0.008))).r;
    float n2 = texture(flow_noise, fract(p * 1.0 + vec2(0.53 - t * 0.009, 0.21 + t * 0.014))).r;
    float vein = 1.0 - abs(n1 - n2) * 3.0;
    vec3 crust = COLOR.rgb * 0.55;
    vec3 hot = mix(vec3(0.95, 0.32, 0.06), vec3(1.0, 0.86, 0.35), smoothstep(0.5, 1.0, vein));
    float glow = smoothstep(0.15, 0.85, vein) * (0.85 + 0.15 * sin(t * 2.3 + n1 * 6.283));
    COLOR = vec4(mix(crust, hot, clamp(glow, 0.0, 1.0)), COLOR.a);
}
