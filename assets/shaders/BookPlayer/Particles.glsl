// Particles: main texture x vertex colour (each particle's colour over life) x _Color, blended over what is behind
// without writing depth, both faces drawn so that turned particles stay visible. Names ending in "Additive" add
// their light to what is behind instead; names with "Popup" (POPUP) draw only inside _PopupClipRect (left, bottom,
// right, top in normalised device coordinates), the window of a popup that is sliding in or out.
#pragma queue Transparent
#pragma blend alpha
#pragma blend additive when ADDITIVE
#pragma zwrite off
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _PopupClipRect -1 -1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform vec4 _PopupClipRect;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec2 device;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color * _Color;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec2 device;
out vec4 fragColor;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
    fragColor = texture(_MainTex, uv) * tint;
}
#endif
