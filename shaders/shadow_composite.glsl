// Lays the resolved shadow (stretched from half size) over the world: its tint,
// its strength in alpha. While no lamp is in view the resolve pass rests and the
// picture is the sun's own (strength in red): the tint is then the ambient colour
// darkened, times the strength, as the resolve pass would have left it.
uniform sampler2D height_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
uniform float zoom = 1.0;
uniform vec2 sun_vector = vec2(0.0, 0.22);
uniform float sun_opacity = 0.0;
uniform vec3 ambient = vec3(1.0, 1.0, 1.0);
uniform bool resolved = true;  // false: the picture is the sun picture

// The strength of a texel of the picture (picked, not blended: the resolved one stays exact).
float strength_of(vec4 texel) {
    return resolved ? texel.a : min(texel.r, 0.85);
}

void fragment() {
    vec4 shade = texture(TEXTURE, UV);
    float strength = strength_of(shade);
    COLOR = resolved ? shade : vec4(ambient * 0.18 * strength, strength);
    // The half-size shadow blurs over the edges of characters: on a body keep only the
    // shade that covers its neighbourhood too, so its own shadow on the ground stays off it.
    // The height picture's own texel under this pixel, read without filtering: the pixel's
    // centre is a texel's centre, and the software rasteriser filters every read it is asked to.
    vec2 p = UV * view_size;
    vec4 here = texelFetch(height_tex, ivec2(p + margin), 0);
    // A loop of no rounds off a body, not a branch: the software rasteriser runs both sides
    // of a branch for every pixel, but leaves a loop as soon as none of its pixels goes on.
    // No shade stays none whatever the neighbours hold, so an unshaded body pixel looks at none
    // and a pixel leaves once its least is none.
    int neighbours = COLOR.a > 0.0 && here.a > 0.5 && here.g > 0.75 ? 9 : 0;
    vec2 texel = 2.0 / view_size;
    float least = COLOR.a;
    for (int i = 0; i < neighbours && least > 0.0; ++i) {
        vec2 step = vec2(float(i % 3 - 1), float(i / 3 - 1));
        least = min(least, strength_of(texture(TEXTURE, UV + step * texel)));
    }
    COLOR.a = least;
}
