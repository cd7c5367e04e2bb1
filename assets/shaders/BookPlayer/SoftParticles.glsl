// Particles that fade out where they come close to the scene behind them, instead of cutting hard lines into it.
// The camera that draws them provides _CameraDepthTexture (its depth buffer, read from the red channel) and
// _ClipPlanes (near and far clip in world units, z 1 for an orthographic camera). Without a depth texture the
// scene reads as infinitely far and particles draw as plain Particles. _SoftFade is 1 / the distance, in world
// units, over which a particle fades. Names ending in "Additive" add their light to what is behind; names with
// "Popup" (POPUP) draw only inside _PopupClipRect, as Particles do.
#pragma queue Transparent
#pragma blend alpha
#pragma blend additive when ADDITIVE
#pragma zwrite off
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _PopupClipRect -1 -1 1 1
#pragma default _ClipPlanes 0.3 1000 0 0
#pragma default _SoftFade 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform vec4 _PopupClipRect;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ClipPlanes;
uniform float _SoftFade;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec4 clipPosition;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color * _Color;
    clipPosition = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
    gl_Position = clipPosition;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec4 clipPosition;
out vec4 fragColor;

// Distance from the camera of a depth-buffer value in 0..1.
float LinearDepth(float depth) {
    float near = _ClipPlanes.x;
    float far = _ClipPlanes.y;
    if (_ClipPlanes.z > 0.5) return near + depth * (far - near);
    float ndc = depth * 2.0 - 1.0;
    return 2.0 * near * far / (far + near - ndc * (far - near));
}

void main() {
#ifdef POPUP
    vec2 device = clipPosition.xy / clipPosition.w;
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
    vec2 screen = clipPosition.xy / clipPosition.w * 0.5 + 0.5;
    float scene = LinearDepth(texture(_CameraDepthTexture, screen).r);
    float fade = clamp((scene - LinearDepth(gl_FragCoord.z)) * _SoftFade, 0.0, 1.0);
    vec4 color = texture(_MainTex, uv) * tint;
    fragColor = vec4(color.rgb, color.a * fade);
}
#endif
