#pragma once
#include <array>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/desktop/GlProgram.hpp"

namespace ff {
class Engine;
}

namespace ff::desktop {

class TextureCache;

/// Draws the 3D scene seen by the engine's main camera into the current
/// framebuffer: a backdrop in the camera's background colour, then every
/// active Renderer lit by one warm directional light with soft shadows and a
/// sky/ground ambient. Quads are drawn as cards: the picture on the front
/// (a plain card when it is missing) and a card back behind.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Makes the programs (in the context's shader dialect), meshes and shadow
    /// map; needs a current GL context.
    bool Init(ShaderTarget dialect, std::string& error);
    /// Draws the scene at `viewport` pixels (the bound framebuffer's size).
    /// Returns whether a camera was found (otherwise only the backdrop is drawn).
    bool Render(const Engine& engine, glm::ivec2 viewport, TextureCache& textures);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };

    GlProgram lit_;
    GlProgram depth_;
    GlProgram backdrop_;
    std::array<GpuMesh, 4> meshes_{};
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0;
    unsigned shadowMap_ = 0;
    unsigned whiteTexture_ = 0;
};

} // namespace ff::desktop
