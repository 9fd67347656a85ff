// Redraws what lies beneath it with edges eased over one screen pixel, so world
// pixels scaled by a fraction look even. At whole scales it passes the picture on.
uniform vec2 world_pixel_scale = vec2(1.0, 1.0);

void fragment() {
    vec2 frac_part = abs(world_pixel_scale - floor(world_pixel_scale + 0.5));
    if (frac_part.x < 0.001 && frac_part.y < 0.001) {
        COLOR = texture(SCREEN_TEXTURE, SCREEN_UV);
        return;
    }
    vec2 px = SCREEN_PIXEL_SIZE * 0.5;
    COLOR = 0.25 * (texture(SCREEN_TEXTURE, SCREEN_UV + vec2(-px.x, -px.y)) +
                    texture(SCREEN_TEXTURE, SCREEN_UV + vec2(px.x, -px.y)) +
                    texture(SCREEN_TEXTURE, SCREEN_UV + vec2(-px.x, px.y)) +
                    texture(SCREEN_TEXTURE, SCREEN_UV + vec2(px.x, px.y)));
    COLOR.a = 1.0;
}
