// A scroll window: a picture several windows tall, moved up by _Scroll (local units) and drawn only inside
// _ScrollTextClipRect (left, bottom, right, top of the window in local units). Main texture x vertex colour,
// blended, both faces, no depth writes.
//
// Variants:
//   ...Popup   POPUP: drawn only inside _PopupClipRect (normalised device coordinates), a sliding popup's window.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma default _ScrollTextClipRect -100000 -100000 100000 100000
#pragma default _PopupClipRect -1 -1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform float _Scroll;
uniform vec4 _ScrollTextClipRect;
uniform vec4 _PopupClipRect;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec2 local;
out vec2 device;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color;
    local = in_Position.xy + vec2(0.0, _Scroll);
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(local, in_Position.z, 1.0));
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec2 local;
in vec2 device;
out vec4 fragColor;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
    if (any(lessThan(local, _ScrollTextClipRect.xy)) || any(greaterThan(local, _ScrollTextClipRect.zw))) discard;
    fragColor = texture(_MainTex, uv) * tint;
}
#endif
