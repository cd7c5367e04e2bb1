// A picture's reflection for UI: the main texture upside down, blurred, fading away from its top edge, times the
// vertex colour and _Color. Two values drive it together as it shows and hides: _Blur, the blur radius in texture
// coordinates, and _Mirror, its strength, at which 0.01 shows the reflection fully and 0 hides it.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma ztest lequal
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _Blur 0
#pragma default _Mirror 0

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform float _Blur;
uniform float _Mirror;
#ifdef UI_CLIP
uniform mat4 _ClipMatrix;
uniform vec4 _ClipRect;
#endif

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out float fromTop;
out vec4 tint;
#ifdef UI_CLIP
out vec2 clipPosition;
#endif

void main() {
    vec4 world = _ModelMatrix * vec4(in_Position, 1.0);
    // Upside down: the top of the graphic shows the bottom of the picture, as a reflection below it would.
    vec2 flipped = vec2(in_UV0.x, 1.0 - in_UV0.y);
    uv = flipped * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    fromTop = 1.0 - in_UV0.y;
    tint = in_Color * _Color;
#ifdef UI_CLIP
    clipPosition = (_ClipMatrix * world).xy;
#endif
    gl_Position = _ViewProjectionMatrix * world;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in float fromTop;
in vec4 tint;
#ifdef UI_CLIP
in vec2 clipPosition;
#endif
out vec4 fragColor;

// Full strength of _Mirror.
const float FULL_MIRROR = 0.01;
// How much of the reflection's height it takes to fade out.
const float FADE_LENGTH = 0.6;

// A 3 x 3 tent filter whose outer taps lie _Blur away.
vec4 Blurred(vec2 at) {
    vec4 sum = texture(_MainTex, at) * 4.0;
    sum += texture(_MainTex, at + vec2(_Blur, 0.0)) * 2.0;
    sum += texture(_MainTex, at - vec2(_Blur, 0.0)) * 2.0;
    sum += texture(_MainTex, at + vec2(0.0, _Blur)) * 2.0;
    sum += texture(_MainTex, at - vec2(0.0, _Blur)) * 2.0;
    sum += texture(_MainTex, at + vec2(_Blur, _Blur));
    sum += texture(_MainTex, at - vec2(_Blur, _Blur));
    sum += texture(_MainTex, at + vec2(_Blur, -_Blur));
    sum += texture(_MainTex, at - vec2(_Blur, -_Blur));
    return sum / 16.0;
}

void main() {
#ifdef UI_CLIP
    if (any(lessThan(clipPosition, _ClipRect.xy)) || any(greaterThan(clipPosition, _ClipRect.zw))) discard;
#endif
    vec4 color = Blurred(uv) * tint;
    float strength = clamp(_Mirror / FULL_MIRROR, 0.0, 1.0);
    float fade = 1.0 - smoothstep(0.0, FADE_LENGTH, fromTop);
    fragColor = vec4(color.rgb, color.a * strength * fade);
}
#endif
