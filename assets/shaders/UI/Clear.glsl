// Writes transparent black over whatever was there: still groups clear the cells of their pictures with it, all the
// cells of a sheet in one draw, ahead of every queue.
#pragma queue 0
#pragma blend off
#pragma zwrite off
#pragma ztest always
#pragma cull off

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;

#ifdef VERTEX
in vec3 in_Position;

void main() {
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
out vec4 fragColor;

void main() {
    fragColor = vec4(0.0);
}
#endif
