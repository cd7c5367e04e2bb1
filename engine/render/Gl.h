#pragma once

// The GL entry points and the context bookkeeping shared by the render sources. Included by .cpp files of
// engine/render and their tests only; no public header includes it.

#include <GLES3/gl3.h>
// After gl3.h, and before the checked names below: it declares the debug-message entry points.
#include <GLES2/gl2ext.h>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Engine::Gl {

// Every context made in this process gets a new generation number; 0 means no context is alive. A GL object
// remembers the generation it was made in, and is deleted only while that context lives: an object that outlives
// its context is dropped without a GL call, and made again on its next use in a new context.
std::uint64_t Generation();

inline bool Alive(std::uint64_t generation) {
    return generation != 0 && generation == Generation();
}

// True while the current context has its faults found by asking for the GL's errors after each call
// (GlFaultCheck::EachCall); set and cleared by GlContext.
extern bool checkEachCall;

struct CallSite {
    const char* function;
    const char* file;
    int line;
};

// Writes an error line for each error that the GL holds, naming the call that left it. Clears them.
void ReportErrors(const CallSite& site);

template <typename Result, typename... Parameters, typename... Arguments>
Result Call(const CallSite& site, Result (*function)(Parameters...), Arguments&&... arguments) {
    if constexpr (std::is_void_v<Result>) {
        function(std::forward<Arguments>(arguments)...);
        if (checkEachCall) ReportErrors(site);
    } else {
        Result result = function(std::forward<Arguments>(arguments)...);
        if (checkEachCall) ReportErrors(site);
        return result;
    }
}

} // namespace Engine::Gl

// Every GL function that engine/render calls is routed through Gl::Call under its own name, so that the check
// after each call covers them all with no mark at the call sites. A function missing here is seen only through the
// driver's debug messages: add each new one. glGetError is left out, as the check itself calls it.
#define ENGINE_GL_CALL(function, ...)                                                                                  \
    ::Engine::Gl::Call(::Engine::Gl::CallSite{#function, __FILE__, __LINE__}, ::function __VA_OPT__(, ) __VA_ARGS__)
#define glActiveTexture(...) ENGINE_GL_CALL(glActiveTexture, __VA_ARGS__)
#define glAttachShader(...) ENGINE_GL_CALL(glAttachShader, __VA_ARGS__)
#define glBindAttribLocation(...) ENGINE_GL_CALL(glBindAttribLocation, __VA_ARGS__)
#define glBindBuffer(...) ENGINE_GL_CALL(glBindBuffer, __VA_ARGS__)
#define glBindFramebuffer(...) ENGINE_GL_CALL(glBindFramebuffer, __VA_ARGS__)
#define glBindRenderbuffer(...) ENGINE_GL_CALL(glBindRenderbuffer, __VA_ARGS__)
#define glBindTexture(...) ENGINE_GL_CALL(glBindTexture, __VA_ARGS__)
#define glBindVertexArray(...) ENGINE_GL_CALL(glBindVertexArray, __VA_ARGS__)
#define glBlendFuncSeparate(...) ENGINE_GL_CALL(glBlendFuncSeparate, __VA_ARGS__)
#define glBufferData(...) ENGINE_GL_CALL(glBufferData, __VA_ARGS__)
#define glBufferSubData(...) ENGINE_GL_CALL(glBufferSubData, __VA_ARGS__)
#define glCheckFramebufferStatus(...) ENGINE_GL_CALL(glCheckFramebufferStatus, __VA_ARGS__)
#define glClear(...) ENGINE_GL_CALL(glClear, __VA_ARGS__)
#define glClearColor(...) ENGINE_GL_CALL(glClearColor, __VA_ARGS__)
#define glColorMask(...) ENGINE_GL_CALL(glColorMask, __VA_ARGS__)
#define glCompileShader(...) ENGINE_GL_CALL(glCompileShader, __VA_ARGS__)
#define glCopyTexSubImage2D(...) ENGINE_GL_CALL(glCopyTexSubImage2D, __VA_ARGS__)
#define glCreateProgram(...) ENGINE_GL_CALL(glCreateProgram, __VA_ARGS__)
#define glCreateShader(...) ENGINE_GL_CALL(glCreateShader, __VA_ARGS__)
#define glCullFace(...) ENGINE_GL_CALL(glCullFace, __VA_ARGS__)
#define glDeleteBuffers(...) ENGINE_GL_CALL(glDeleteBuffers, __VA_ARGS__)
#define glDeleteFramebuffers(...) ENGINE_GL_CALL(glDeleteFramebuffers, __VA_ARGS__)
#define glDeleteProgram(...) ENGINE_GL_CALL(glDeleteProgram, __VA_ARGS__)
#define glDeleteRenderbuffers(...) ENGINE_GL_CALL(glDeleteRenderbuffers, __VA_ARGS__)
#define glDeleteShader(...) ENGINE_GL_CALL(glDeleteShader, __VA_ARGS__)
#define glDeleteTextures(...) ENGINE_GL_CALL(glDeleteTextures, __VA_ARGS__)
#define glDeleteVertexArrays(...) ENGINE_GL_CALL(glDeleteVertexArrays, __VA_ARGS__)
#define glDepthFunc(...) ENGINE_GL_CALL(glDepthFunc, __VA_ARGS__)
#define glDepthMask(...) ENGINE_GL_CALL(glDepthMask, __VA_ARGS__)
#define glDisable(...) ENGINE_GL_CALL(glDisable, __VA_ARGS__)
#define glDrawBuffers(...) ENGINE_GL_CALL(glDrawBuffers, __VA_ARGS__)
#define glDrawElements(...) ENGINE_GL_CALL(glDrawElements, __VA_ARGS__)
#define glEnable(...) ENGINE_GL_CALL(glEnable, __VA_ARGS__)
#define glEnableVertexAttribArray(...) ENGINE_GL_CALL(glEnableVertexAttribArray, __VA_ARGS__)
#define glFinish(...) ENGINE_GL_CALL(glFinish, __VA_ARGS__)
#define glFlush(...) ENGINE_GL_CALL(glFlush, __VA_ARGS__)
#define glFramebufferRenderbuffer(...) ENGINE_GL_CALL(glFramebufferRenderbuffer, __VA_ARGS__)
#define glFramebufferTexture2D(...) ENGINE_GL_CALL(glFramebufferTexture2D, __VA_ARGS__)
#define glFrontFace(...) ENGINE_GL_CALL(glFrontFace, __VA_ARGS__)
#define glGenBuffers(...) ENGINE_GL_CALL(glGenBuffers, __VA_ARGS__)
#define glGenFramebuffers(...) ENGINE_GL_CALL(glGenFramebuffers, __VA_ARGS__)
#define glGenRenderbuffers(...) ENGINE_GL_CALL(glGenRenderbuffers, __VA_ARGS__)
#define glGenTextures(...) ENGINE_GL_CALL(glGenTextures, __VA_ARGS__)
#define glGenVertexArrays(...) ENGINE_GL_CALL(glGenVertexArrays, __VA_ARGS__)
#define glGetActiveUniform(...) ENGINE_GL_CALL(glGetActiveUniform, __VA_ARGS__)
#define glGetIntegerv(...) ENGINE_GL_CALL(glGetIntegerv, __VA_ARGS__)
#define glGetProgramInfoLog(...) ENGINE_GL_CALL(glGetProgramInfoLog, __VA_ARGS__)
#define glGetProgramiv(...) ENGINE_GL_CALL(glGetProgramiv, __VA_ARGS__)
#define glGetShaderInfoLog(...) ENGINE_GL_CALL(glGetShaderInfoLog, __VA_ARGS__)
#define glGetShaderiv(...) ENGINE_GL_CALL(glGetShaderiv, __VA_ARGS__)
#define glGetString(...) ENGINE_GL_CALL(glGetString, __VA_ARGS__)
#define glGetStringi(...) ENGINE_GL_CALL(glGetStringi, __VA_ARGS__)
#define glGetUniformLocation(...) ENGINE_GL_CALL(glGetUniformLocation, __VA_ARGS__)
#define glLinkProgram(...) ENGINE_GL_CALL(glLinkProgram, __VA_ARGS__)
#define glPixelStorei(...) ENGINE_GL_CALL(glPixelStorei, __VA_ARGS__)
#define glReadBuffer(...) ENGINE_GL_CALL(glReadBuffer, __VA_ARGS__)
#define glReadPixels(...) ENGINE_GL_CALL(glReadPixels, __VA_ARGS__)
#define glRenderbufferStorage(...) ENGINE_GL_CALL(glRenderbufferStorage, __VA_ARGS__)
#define glScissor(...) ENGINE_GL_CALL(glScissor, __VA_ARGS__)
#define glShaderSource(...) ENGINE_GL_CALL(glShaderSource, __VA_ARGS__)
#define glTexImage2D(...) ENGINE_GL_CALL(glTexImage2D, __VA_ARGS__)
#define glTexParameteri(...) ENGINE_GL_CALL(glTexParameteri, __VA_ARGS__)
#define glTexSubImage2D(...) ENGINE_GL_CALL(glTexSubImage2D, __VA_ARGS__)
#define glUniform1f(...) ENGINE_GL_CALL(glUniform1f, __VA_ARGS__)
#define glUniform1i(...) ENGINE_GL_CALL(glUniform1i, __VA_ARGS__)
#define glUniform2fv(...) ENGINE_GL_CALL(glUniform2fv, __VA_ARGS__)
#define glUniform3fv(...) ENGINE_GL_CALL(glUniform3fv, __VA_ARGS__)
#define glUniform4fv(...) ENGINE_GL_CALL(glUniform4fv, __VA_ARGS__)
#define glUniformMatrix4fv(...) ENGINE_GL_CALL(glUniformMatrix4fv, __VA_ARGS__)
#define glUseProgram(...) ENGINE_GL_CALL(glUseProgram, __VA_ARGS__)
#define glVertexAttribPointer(...) ENGINE_GL_CALL(glVertexAttribPointer, __VA_ARGS__)
#define glViewport(...) ENGINE_GL_CALL(glViewport, __VA_ARGS__)
