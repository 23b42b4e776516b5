#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/gl/GlProgram.hpp"
#include "platform/render/FrameChange.hpp"

namespace ff::gl {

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
    /// Draws the scene at its viewport (the bound framebuffer's size). Returns
    /// whether any shape was in view; otherwise only the backdrop is drawn,
    /// with no shadow or lit pass. The shadow map is drawn again only when a
    /// shadow-casting shape or the light moved since it was last drawn.
    /// `covered`: the UI hides the whole screen, so only a clear is needed.
    /// `pixels`, when not zero: the bound framebuffer's size, smaller than the
    /// view's viewport (a reduced pass to be scaled up); the view is drawn the
    /// same, over fewer pixels.
    bool Render(const SceneView& view, TextureCache& textures, bool covered = false, glm::ivec2 pixels = glm::ivec2(0));
    /// How many times the shadow map was drawn.
    long long shadowPasses() const { return shadowPasses_; }
    /// The last frame's shapes were drawn without multisampling, because the
    /// scene had changed since the frame before: once the scene holds still,
    /// one more frame should be drawn to smooth them.
    bool wantsStillFrame() const { return drewRough_; }
    /// Whether Render would draw `view` in the rough form kept for motion
    /// (it differs from the frame drawn last): such a frame needs no
    /// multisampled target.
    bool WouldDrawRough(const SceneView& view) const { return drawnBefore_ && !(view == lastDrawn_); }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };

    struct ShadowCaster {
        glm::mat4 model;
        MeshKind mesh;
        friend bool operator==(const ShadowCaster&, const ShadowCaster&) = default;
    };

    /// Makes the shadow map on first use; false when the driver cannot.
    bool MakeShadowMap();

    // The lit program made for each kind of surface, so that a pixel of the
    // table does not pay for a card's work (a software renderer runs every
    // branch of a shader).
    enum class LitKind { Plain, Wood, PicturedCard, BlankCard, PicturedShape, Count };
    struct LitProgram {
        GlProgram program;
        int model = -1, normal = -1, color = -1, cardSize = -1, scale = -1, grain = -1;
    };

    ShaderTarget dialect_ = ShaderTarget::Desktop;
    std::array<LitProgram, static_cast<std::size_t>(LitKind::Count)> lit_;
    GlProgram depth_;
    GlProgram backdrop_;
    std::array<GpuMesh, 4> meshes_{};
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0;
    unsigned shadowMap_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned grainTexture_ = 0; // WoodGrain, baked at Init
    // What the shadow map holds, to tell when it must be drawn again.
    std::vector<ShadowCaster> shadowDrawn_, shadowCasters_;
    glm::mat4 shadowLight_{1.0f};
    bool shadowValid_ = false;
    long long shadowPasses_ = 0;
    // The view last drawn, to tell a frame in motion from a still one.
    SceneView lastDrawn_;
    bool drawnBefore_ = false;
    bool drewRough_ = false;
};

} // namespace ff::gl
