// Book pictures: the main texture times the vertex colour, which carries the node's colour and opacity, blended
// over what lies behind. Books sort their pictures by sorting order, so every variant is transparent and writes no
// depth; faces are not culled, since nodes may be mirrored.
//
// Variants, from the name's suffixes:
//   ...Popup           POPUP: drawn only inside _PopupClipRect (left, bottom, right, top in normalised device
//                      coordinates), the window of a popup that is sliding in or out.
//   ...ARPaint         AR_PAINT: a colouring picture; _SecondTex, read through the second texture coordinates, is the
//                      child's paint under the line art of the main texture.
//   ...ARPaintDefault  AR_PAINT and AR_PAINT_DEFAULT: the paint comes from the scene's default painting, _ARTex.
//   ...ARPaintAutoFill AR_PAINT and AR_PAINT_AUTOFILL: unpainted areas show the main texture's own colours.
// The keyword MASK drops what lies outside _MaskRect (min x, min y, max x, max y, in world units).
// The keyword KARAOKE colours the words of a pictured text whose number lies in [_From, _To) with _HighlightColor,
// keeping their shape (the picture's alpha); each vertex carries its word's number in the x of its second texture
// coordinates. The read-along writes the range as the narration goes.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma default _PopupClipRect -1 -1 1 1
#pragma default _MaskRect -100000 -100000 100000 100000
#pragma default _HighlightColor 1 1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform sampler2D _SecondTex;
uniform sampler2D _ARTex;
uniform vec4 _PopupClipRect;
uniform vec4 _MaskRect;
uniform vec4 _HighlightColor;
uniform float _From;
uniform float _To;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec2 in_UV1;
in vec4 in_Color;
out vec2 uv;
out vec2 paintUv;
out vec4 tint;
out vec2 world;
out vec2 device;
flat out float word;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    paintUv = in_UV1;
    word = in_UV1.x;
    tint = in_Color;
    vec4 position = _ModelMatrix * vec4(in_Position, 1.0);
    world = position.xy;
    gl_Position = _ViewProjectionMatrix * position;
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec2 paintUv;
in vec4 tint;
in vec2 world;
in vec2 device;
flat in float word;
out vec4 fragColor;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
#ifdef MASK
    if (world.x < _MaskRect.x || world.y < _MaskRect.y || world.x > _MaskRect.z || world.y > _MaskRect.w) discard;
#endif
    vec4 color = texture(_MainTex, uv);
#ifdef AR_PAINT
#ifdef AR_PAINT_DEFAULT
    vec4 paint = texture(_ARTex, paintUv);
#else
    vec4 paint = texture(_SecondTex, paintUv);
#endif
#ifdef AR_PAINT_AUTOFILL
    // Where nothing is painted yet, the picture keeps its own colours.
    paint.rgb = mix(color.rgb, paint.rgb, paint.a);
#endif
    // The line art (dark, opaque parts of the main texture) stays on top of the paint.
    color = vec4(paint.rgb * color.rgb, color.a);
#endif
    fragColor = color * tint;
#ifdef KARAOKE
    if (word >= _From && word < _To) fragColor.rgb = _HighlightColor.rgb;
#endif
}
#endif
