// Moving water over a water tile's own picture. The flow noise tiles, and it is read
// over the tile's whole 0..1 region, so neighbouring tiles meet without a seam. The
// shore mask is high near the tile's transparent pixels: foam gathers there on a bank,
// and stays away where the transparent part lies over more water.
uniform sampler2D flow_noise;
uniform vec4 deep_color : source_color = vec4(0.105, 0.266, 0.351, 1.0);
uniform vec4 shallow_color : source_color = vec4(0.30, 0.49, 0.53, 1.0);
uniform vec4 foam_color : source_color = vec4(0.69, 0.86, 0.85, 1.0);
uniform vec4 atlas_region = vec4(0.0, 0.0, 32.0, 32.0);
uniform vec2 source_region = vec2(0.0, 0.0);
uniform vec2 source_size = vec2(32.0, 32.0);
uniform sampler2D shore_texture;
uniform bool shore_reveal_ground = false;
uniform bool shore_has_bank = true;
// Seconds of the water's own clock; below 0 the renderer's clock runs it.
uniform float animation_time = -1.0;

void fragment() {
    float t = animation_time >= 0.0 ? animation_time : TIME;
    // The pixel's place in its tile (0..1), from where the tile lies in the drawn texture.
    vec2 p = (UV / TEXTURE_PIXEL_SIZE - atlas_region.xy) / atlas_region.zw;
    float n1 = texture(flow_noise, fract(p + vec2(t * 0.031, t * 0.017))).r;
    float n2 = texture(flow_noise, fract(p + vec2(0.37 - t * 0.019, 0.61 + t * 0.027))).r;
    // The picture itself ripples by about a pixel, kept inside the tile's region.
    vec2 px = atlas_region.xy + clamp(p * atlas_region.zw + (vec2(n1, n2) - 0.5) * 2.4,
                                      vec2(0.5), atlas_region.zw - 0.5);
    vec4 base = texture(TEXTURE, px * TEXTURE_PIXEL_SIZE) * VERTEX_COLOR;
    float lum = dot(base.rgb, vec3(0.2126, 0.7152, 0.0722));
    float wave = clamp(n1 * 0.65 + n2 * 0.35, 0.0, 1.0);
    vec3 water = mix(deep_color.rgb, shallow_color.rgb, smoothstep(0.25, 0.8, wave));
    vec3 colour = mix(base.rgb, water * (0.75 + lum * 0.6), 0.45);
    // Glints where both noises crest together.
    colour += vec3(0.10, 0.12, 0.12) * smoothstep(0.72, 0.86, n1 * n2 * 1.6);
    vec2 mask_uv = (source_region + p * atlas_region.zw) / source_size;
    float shore = texture(shore_texture, mask_uv).r;
    float foam = 0.0;
    if (shore_has_bank) foam = smoothstep(0.45, 0.95, shore) * (0.55 + 0.45 * sin(t * 1.7 + n2 * 6.283));
    colour = mix(colour, foam_color.rgb, clamp(foam, 0.0, 1.0) * 0.8);
    float alpha = base.a;
    // A bank lets the ground show through the tile's open part, with a wet rim.
    if (shore_reveal_ground) alpha = max(alpha, base.a > 0.02 ? smoothstep(0.2, 0.9, shore) * 0.35 * base.a : 0.0);
    COLOR = vec4(colour, alpha);
}
