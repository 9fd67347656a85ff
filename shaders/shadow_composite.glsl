// Lays the resolved shadow (stretched from half size) over the world: its tint,
// its strength in alpha. Without sun or lamps there is nothing to lay.
uniform sampler2D height_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
uniform float zoom = 1.0;
uniform vec2 sun_vector = vec2(0.0, 0.22);
uniform float sun_opacity = 0.0;

void fragment() {
    COLOR = texture(TEXTURE, UV);
}
