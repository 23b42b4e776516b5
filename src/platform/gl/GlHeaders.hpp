#pragma once
// The OpenGL entry points the renderer uses. Linux exports every core
// function from libGL, so the prototypes are declared directly instead of
// going through a loader. Only calls that WebGL 2 also offers are used.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
