// Colouring pictures. The main texture is the picture: light areas take the colour, dark lines stay dark, as the
// colour multiplies it. The vertex colour carries the node's colour and opacity.
//
// Tap mode: the picture is filled with _Color, spreading over _OldColor as _Transition goes from 0 to 1. The
// spread follows _AnimationTex, read through the picture's coordinates: a grey picture whose darker parts take
// the new colour first, so that the fill grows from them with a soft, uneven edge.
// BRUSH: _AnimationTex is the child's paint, laid over the picture through the same coordinates and multiplied
// under its lines; _Color tints the whole.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _OldColor 1 1 1 1
#pragma default _Transition 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform sampler2D _AnimationTex;
uniform vec4 _Color;
uniform vec4 _OldColor;
uniform float _Transition;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec2 pictureUv;
out vec4 tint;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    pictureUv = in_UV0;
    tint = in_Color;
    gl_Position = _ViewProjectionMatrix * _ModelMatrix * vec4(in_Position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec2 pictureUv;
in vec4 tint;
out vec4 fragColor;

// The width of the fill's soft edge, in the grey levels of _AnimationTex.
const float EDGE = 0.15;

void main() {
    vec4 picture = texture(_MainTex, uv);
#ifdef BRUSH
    vec3 paint = texture(_AnimationTex, pictureUv).rgb * _Color.rgb;
#else
    float order = texture(_AnimationTex, pictureUv).r;
    // At 0 nothing has taken the new colour, at 1 everything has, the darkest grey first.
    float reached = clamp((_Transition * (1.0 + EDGE) - order) / EDGE, 0.0, 1.0);
    vec3 paint = mix(_OldColor.rgb, _Color.rgb, reached);
#endif
    fragColor = vec4(picture.rgb * paint, picture.a) * tint;
}
#endif
