// SDL finds the GL functions its renderer draws with by name (eglGetProcAddress). Emscripten's
// own answer knows every WebGL function by name, so all three hundred of them came with the
// page, in its script and its module, for the sixty SDL asks for. This one knows those sixty:
// defined here, Emscripten's is never linked in. A name it does not know is said in the
// console (the browser tests fail on such a line) and answered as Emscripten's answers an
// unknown one.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <string.h>

#define GL_PROC(name) \
  { #name, (void*)name }

static const struct {
  const char* name;
  void* proc;
} kProcs[] = {
    // SDL's GLES2 renderer (SDL_gles2funcs.h)
    GL_PROC(glActiveTexture),
    GL_PROC(glAttachShader),
    GL_PROC(glBindAttribLocation),
    GL_PROC(glBindTexture),
    GL_PROC(glBlendEquationSeparate),
    GL_PROC(glBlendFuncSeparate),
    GL_PROC(glClear),
    GL_PROC(glClearColor),
    GL_PROC(glCompileShader),
    GL_PROC(glCreateProgram),
    GL_PROC(glCreateShader),
    GL_PROC(glDeleteProgram),
    GL_PROC(glDeleteShader),
    GL_PROC(glDeleteTextures),
    GL_PROC(glDisable),
    GL_PROC(glDisableVertexAttribArray),
    GL_PROC(glDrawArrays),
    GL_PROC(glEnable),
    GL_PROC(glEnableVertexAttribArray),
    GL_PROC(glFinish),
    GL_PROC(glGenFramebuffers),
    GL_PROC(glGenTextures),
    GL_PROC(glGetString),
    GL_PROC(glGetError),
    GL_PROC(glGetIntegerv),
    GL_PROC(glGetProgramiv),
    GL_PROC(glGetShaderInfoLog),
    GL_PROC(glGetShaderiv),
    GL_PROC(glGetUniformLocation),
    GL_PROC(glLinkProgram),
    GL_PROC(glPixelStorei),
    GL_PROC(glReadPixels),
    GL_PROC(glScissor),
    GL_PROC(glShaderBinary),
    GL_PROC(glShaderSource),
    GL_PROC(glTexImage2D),
    GL_PROC(glTexParameteri),
    GL_PROC(glTexSubImage2D),
    GL_PROC(glUniform1i),
    GL_PROC(glUniform4f),
    GL_PROC(glUniformMatrix4fv),
    GL_PROC(glUseProgram),
    GL_PROC(glVertexAttribPointer),
    GL_PROC(glViewport),
    GL_PROC(glBindFramebuffer),
    GL_PROC(glFramebufferTexture2D),
    GL_PROC(glCheckFramebufferStatus),
    GL_PROC(glDeleteFramebuffers),
    GL_PROC(glGetAttribLocation),
    GL_PROC(glGetProgramInfoLog),
    GL_PROC(glGenBuffers),
    GL_PROC(glDeleteBuffers),
    GL_PROC(glBindBuffer),
    GL_PROC(glBufferData),
    GL_PROC(glBufferSubData),
    // SDL's context queries (SDL_video.c, SDL_egl.c)
    GL_PROC(glGetStringi),
    GL_PROC(glGetFramebufferAttachmentParameteriv),
};

void* __wrap_eglGetProcAddress(const char* name) {
  for (size_t i = 0; i < sizeof kProcs / sizeof kProcs[0]; ++i)
    if (strcmp(kProcs[i].name, name) == 0) return kProcs[i].proc;
  // EGL's own extensions are not WebGL's to give; SDL asks and goes on without them.
  if (strncmp(name, "egl", 3) != 0) EM_ASM(console.warn('twofold: no GL function ' + UTF8ToString($0)), name);
  return NULL;
}
