// A page thumbnail of the pages panel: the page's picture (the main texture) inside the panel's frame (_ButtonTex),
// the frame drawn over the picture by its own alpha. The thumbnail of the page being shown (_Active 1) is lit: its
// picture at full brightness and its frame tinted with _ActiveColor; the others are dimmed a little, so that the
// current page stands out at a glance. The frame's transparent outside (rounded corners, a shadow) stays
// transparent: the picture shows only where the frame's alpha or its inner area lets it.
//
// Variants, from the name's suffixes:
//   ...Popup  POPUP: drawn only inside _PopupClipRect (normalised device coordinates), the window of a popup.
// The keyword MASK drops what lies outside _MaskRect (min x, min y, max x, max y, in world units).
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma default _PopupClipRect -1 -1 1 1
#pragma default _MaskRect -100000 -100000 100000 100000
#pragma default _ActiveColor 1 0.78 0.25 1
#pragma default _Inset 0.08 0.1 0 0
#pragma default _Active 0

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform sampler2D _ButtonTex;
uniform vec4 _PopupClipRect;
uniform vec4 _MaskRect;
uniform vec4 _ActiveColor;
// The share of the width (x) and height (y) that the frame covers on each side; the picture fills the rest.
uniform vec4 _Inset;
uniform float _Active;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec2 world;
out vec2 device;

void main() {
    uv = in_UV0;
    tint = in_Color;
    vec4 position = _ModelMatrix * vec4(in_Position, 1.0);
    world = position.xy;
    gl_Position = _ViewProjectionMatrix * position;
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec2 world;
in vec2 device;
out vec4 fragColor;

// How much an inactive thumbnail's picture is darkened.
const float DIMMED = 0.78;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
#ifdef MASK
    if (world.x < _MaskRect.x || world.y < _MaskRect.y || world.x > _MaskRect.z || world.y > _MaskRect.w) discard;
#endif
    vec2 inner = (uv - _Inset.xy) / (vec2(1.0) - 2.0 * _Inset.xy);
    bool inside = all(greaterThanEqual(inner, vec2(0.0))) && all(lessThanEqual(inner, vec2(1.0)));
    vec4 page = inside ? texture(_MainTex, inner) : vec4(0.0);
    page.rgb *= mix(DIMMED, 1.0, _Active);
    vec4 frame = texture(_ButtonTex, uv);
    frame.rgb = mix(frame.rgb, frame.rgb * _ActiveColor.rgb, _Active);
    vec3 color = mix(page.rgb, frame.rgb, frame.a);
    float alpha = max(page.a, frame.a);
    fragColor = vec4(color, alpha) * tint;
}
#endif
