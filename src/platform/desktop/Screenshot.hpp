#pragma once
#include <filesystem>
#include <string>

#include <glm/vec2.hpp>

#include "platform/gl/GlProgram.hpp"

namespace ff {
class Engine;
}

namespace ff::desktop {

/// Draws the engine's current frame offscreen at `size` pixels (in a hidden
/// window's context) and writes it as a PNG. The engine's screen size is set
/// to `size` first so that the UI is laid out for it. Returns false with a
/// one-line reason when there is no display, no OpenGL 3.3, or the file
/// cannot be written. With ShaderTarget::Web it draws in an OpenGL ES 3.0
/// context with the web dialect's shaders, as a WebGL 2 build would.
bool TakeScreenshot(Engine& engine, const std::filesystem::path& out, std::string& error,
                    glm::ivec2 size = {1920, 1080}, gl::ShaderTarget dialect = gl::ShaderTarget::Desktop);

} // namespace ff::desktop
