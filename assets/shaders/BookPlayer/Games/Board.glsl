// The graphics of the mini-game boards on the player's popup canvas: main texture x vertex colour x _Color, blended,
// both faces, no depth writes, like the UI toolkit's own shader, and drawn only inside the open popup's window
// (_PopupClipRect: left, bottom, right, top in normalised device coordinates), so that a board slides in and out
// with its popup. With UI_CLIP, fragments outside a mask's _ClipRect are dropped as in the toolkit's shader.
// With WHITE the picture is drawn as its silhouette in white: its colours are dropped, its alpha kept.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma ztest lequal
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _PopupClipRect -1 -1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform vec4 _PopupClipRect;
#ifdef UI_CLIP
uniform mat4 _ClipMatrix;
uniform vec4 _ClipRect;
#endif

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec2 device;
#ifdef UI_CLIP
out vec2 clipPosition;
#endif

void main() {
    vec4 world = _ModelMatrix * vec4(in_Position, 1.0);
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color * _Color;
#ifdef UI_CLIP
    clipPosition = (_ClipMatrix * world).xy;
#endif
    gl_Position = _ViewProjectionMatrix * world;
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec2 device;
#ifdef UI_CLIP
in vec2 clipPosition;
#endif
out vec4 fragColor;

void main() {
    if (any(lessThan(device, _PopupClipRect.xy)) || any(greaterThan(device, _PopupClipRect.zw))) discard;
#ifdef UI_CLIP
    if (any(lessThan(clipPosition, _ClipRect.xy)) || any(greaterThan(clipPosition, _ClipRect.zw))) discard;
#endif
    vec4 color = texture(_MainTex, uv);
#ifdef WHITE
    color.rgb = vec3(1.0);
#endif
    fragColor = color * tint;
}
#endif
