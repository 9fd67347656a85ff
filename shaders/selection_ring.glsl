// Selection ring under a character: the soft white ring picture coloured by
// ring_color (attack, support or follow), its alpha kept.
uniform vec4 ring_color : source_color = vec4(1.0, 1.0, 1.0, 1.0);

void fragment() {
    vec4 ring = texture(TEXTURE, UV);
    COLOR = vec4(ring_color.rgb, ring.a * ring_color.a * COLOR.a);
}
