// A glow over a picture: the main texture (a halo or outline of the glowing thing) shows only within a ring around
// the picture's centre, which the glow action widens, moves and fades. With s the distance of a fragment from the
// picture's centre (0 at the centre, 1 at the corners) the glow is
//     pow(clamp(1 - |s - _Center| * _Size, 0, 1), _Pow) * _Opacity,
// so _Center places the ring, _Size narrows it (the ring is 2 / _Size wide), _Pow sharpens its edges (below 1 it
// fills out, above 1 it thins) and _Opacity fades the whole. _Size 100 with _Center 2 puts the ring outside the
// picture: nothing shows, which is how a glow mesh rests.
//
// Variants, from the name's suffixes:
//   ...Popup  POPUP: drawn only inside _PopupClipRect (normalised device coordinates), the window of a popup.
//   ...A8     ALPHA8: the main texture holds coverage only; the colour is the vertex colour's.
// The keyword MASK drops what lies outside _MaskRect (min x, min y, max x, max y, in world units).
#pragma queue Transparent
#pragma blend additive
#pragma zwrite off
#pragma cull off
#pragma default _PopupClipRect -1 -1 1 1
#pragma default _MaskRect -100000 -100000 100000 100000
#pragma default _Opacity 1
#pragma default _Center 2
#pragma default _Size 100
#pragma default _Pow 0.0001

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _PopupClipRect;
uniform vec4 _MaskRect;
uniform float _Opacity;
uniform float _Center;
uniform float _Size;
uniform float _Pow;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec2 shape;
out vec4 tint;
out vec2 world;
out vec2 device;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    shape = in_UV0;
    tint = in_Color;
    vec4 position = _ModelMatrix * vec4(in_Position, 1.0);
    world = position.xy;
    gl_Position = _ViewProjectionMatrix * position;
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec2 shape;
in vec4 tint;
in vec2 world;
in vec2 device;
out vec4 fragColor;

// Half the diagonal of the unit square: the distance from the centre to a corner.
const float CORNER = 0.70710678;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
#ifdef MASK
    if (world.x < _MaskRect.x || world.y < _MaskRect.y || world.x > _MaskRect.z || world.y > _MaskRect.w) discard;
#endif
    float s = length(shape - vec2(0.5)) / CORNER;
    float ring = clamp(1.0 - abs(s - _Center) * _Size, 0.0, 1.0);
    float glow = ring > 0.0 ? pow(ring, max(_Pow, 0.0001)) * _Opacity : 0.0;
    vec4 picture = texture(_MainTex, uv);
#ifdef ALPHA8
    vec4 color = vec4(tint.rgb, picture.a * tint.a);
#else
    vec4 color = picture * tint;
#endif
    // Added to what lies behind, weighted by the picture's coverage.
    fragColor = vec4(color.rgb * glow, color.a);
}
#endif
