// The page of the screen page turn: the captured screen on the front of the paper, lit by the curl, and the back
// of the paper, a warm white with a trace of the picture showing through. The page graphic lays both faces over
// each other with opposite windings and tells them apart by their vertex colours (the front (1, 1, 0, 1), the back
// (1, 1, 0.8, 0.2)): turning pages cull, so each point shows the face turned to the viewer, and the depth test puts
// the curled-over paper in front of the flat part it covers.
#pragma queue Transparent
#pragma blend off
#pragma zwrite on
#pragma ztest lequal
#pragma cull back

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 face;
out float light;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    face = in_Color;
    // A flat page faces the viewer (normal (0, 0, -1)); the curl turns it away and darkens it.
    light = 0.55 + 0.45 * abs(in_Normal.z);
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 face;
in float light;
out vec4 fragColor;

void main() {
    vec4 picture = texture(_MainTex, uv);
    if (face.b < 0.4) {
        fragColor = vec4(picture.rgb * light, 1.0);
    } else {
        vec3 paper = vec3(0.98, 0.96, 0.9);
        fragColor = vec4(mix(paper, picture.rgb, 0.15) * light, 1.0);
    }
}
#endif
