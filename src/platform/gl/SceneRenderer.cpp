#include "platform/gl/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/GlHeaders.hpp"
#include "platform/render/MeshBuilder.hpp"
#include "platform/render/WoodGrain.hpp"
#include "platform/gl/TextureCache.hpp"

namespace ff::gl {

namespace {

// A texel is about 0.02 units of the table: the filtered tap's blend across two
// of them is the shadow's soft edge.
constexpr int kShadowMapSize = 1024;
// Half the side of the square the shadow map covers, centred on the table.
constexpr float kShadowReach = 10.5f;

// The key light comes from over the right shoulder of the player whose side
// of the table the camera is on, so the cards facing that player are lit; it
// is warm, the ambient a cool sky above and a warm bounce from the floor
// below. It turns only when the camera crosses to the other side, not as the
// camera travels or turns on one side: the shadow map then holds until
// something on the table moves.
glm::vec3 KeyLightFor(glm::vec3 forward) {
    const glm::vec3 heading{0.0f, 0.0f, forward.z < 0.0f ? -1.0f : 1.0f};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const glm::vec3 right = glm::cross(up, heading);
    return glm::normalize(right * 0.6f + up - heading * 0.6f);
}

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
out vec3 vObject;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vObject = aPosition * uScale;
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in vec3 vObject;
out vec4 outColor;
uniform vec4 uColor;
uniform int uGrain;          // wood only: 1 along the object's x, 2 along its z
// SURFACE and GRAINED are set for each of the program's kinds (LitKind), so
// that each compiles to only what its surface needs.
const int kSurface = SURFACE; // 0 plain, 1 card with a picture, 2 card without one, 3 pictured shape
uniform sampler2D uPicture;
uniform float uPictureBias;  // mip levels: below 0 on a reduced pass, for the detail of a full-size one
uniform sampler2DShadow uShadowMap;
uniform sampler2D uGrainMap;   // WoodGrain's field, one period along by one unit across
uniform vec3 uToLight;
uniform vec3 uEye;
uniform vec2 uCardSize;      // world size of a card, for its rounded corners
uniform vec2 uViewport;
uniform vec3 uFogColor;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

float Shadow(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * slope;
    // One filtered tap (a 2 × 2 comparison, blended): the map's texels are
    // finer than the softness wanted, so the blend alone gives a soft edge.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

// Wood grain: long streaks along the chosen axis, in object units.
float Grain(vec3 p, int axis) {
    vec2 q = axis == 1 ? vec2(p.x, p.z + p.y) : vec2(p.z, p.x + p.y);
    return texture(uGrainMap, vec2(q.x * 0.1, q.y)).r;
}

// A card back: deep blue with a cream inset line and a faint diamond lattice.
vec3 CardBack(vec2 p, vec2 halfSize) {
    vec3 base = vec3(0.17, 0.24, 0.42);
    float inset = RoundBox(p, halfSize - 0.09, 0.05);
    float line = 1.0 - smoothstep(0.008, 0.018, abs(inset));
    vec2 d = abs(fract(vec2(p.x + p.y, p.x - p.y) * 6.0) - 0.5);
    float lattice = (1.0 - smoothstep(0.03, 0.06, min(d.x, d.y))) * step(inset, 0.0);
    return mix(base + lattice * 0.06, vec3(0.93, 0.86, 0.7), line);
}

// The front of a card whose picture has not been made: a cream card with a
// soft head-and-shoulders silhouette.
vec3 PlainFront(vec2 uv) {
    vec3 paper = vec3(0.95, 0.92, 0.85);
    vec3 figure = vec3(0.74, 0.69, 0.61);
    float head = length((uv - vec2(0.5, 0.4)) * vec2(1.0, 0.83)) - 0.16;
    float body = length((uv - vec2(0.5, 0.98)) * vec2(0.78, 1.0)) - 0.3;
    float shape = min(head, body);
    return mix(figure, paper, smoothstep(-0.005, 0.005, shape));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    vec3 albedo = uColor.rgb;
    float alpha = uColor.a;
#if GRAINED
    albedo *= 0.93 + 0.14 * Grain(vObject, uGrain);
#endif
    if (kSurface == 3) {
        vec4 picture = texture(uPicture, vUv, uPictureBias);
        albedo *= picture.rgb;
        alpha *= picture.a;
    } else if (kSurface != 0) {
        vec2 halfSize = uCardSize * 0.5;
        vec2 p = (vUv - 0.5) * uCardSize;
        float radius = 0.08 * min(uCardSize.x, uCardSize.y);
        float edge = RoundBox(p, halfSize, radius);
        if (edge > 0.0) discard;
        bool front = dot(n, uEye - vWorld) > 0.0;
        if (!front) {
            n = -n;
            albedo *= CardBack(vec2(-p.x, p.y), halfSize);
        } else {
            vec3 face = kSurface == 1 ? texture(uPicture, vUv, uPictureBias).rgb : PlainFront(vUv);
            // A thin darker rim gives the card an edge against the board.
            float rim = smoothstep(-0.02, -0.005, edge);
            albedo *= mix(face, face * 0.55, rim);
        }
    }
    // Paper wraps the light a little further round, so cards read at any angle.
    float facing = dot(n, uToLight);
    if (kSurface == 1 || kSurface == 2) facing = facing * 0.75 + 0.25;
    float sun = max(facing, 0.0) * Shadow(n);
    vec3 ambient = mix(vec3(0.33, 0.27, 0.23), vec3(0.46, 0.48, 0.55), n.y * 0.5 + 0.5);
    vec3 halfway = normalize(uToLight + toEye);
    // Paper cards are matte; only solid shapes catch a highlight.
    float gloss = kSurface == 1 || kSurface == 2 ? 0.0 : 0.2;
    float shine = pow(max(dot(n, halfway), 0.0), 48.0) * gloss * sun;
    vec3 color = albedo * (ambient + vec3(1.0, 0.93, 0.82) * 0.78 * sun) + vec3(1.0, 0.95, 0.85) * shine;
    float fog = smoothstep(24.0, 48.0, length(uEye - vWorld));
    color = mix(color, uFogColor, fog);
    vec2 q = gl_FragCoord.xy / uViewport - 0.5;
    color *= 1.0 - 0.38 * smoothstep(0.3, 0.85, length(q * vec2(1.15, 1.0)));
    outColor = vec4(color * alpha, alpha);
}
)";

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// A full-screen triangle: the camera's background colour, lighter towards the
// top and darkening at the edges like the lit scene.
constexpr const char* kBackdropVertex = R"(
out vec2 vScreen;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = corner;
    // On the far plane: drawn behind the shapes, it passes the depth test only
    // where none was drawn.
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* kBackdropFragment = R"(
in vec2 vScreen;
out vec4 outColor;
uniform vec3 uColor;
void main() {
    vec3 color = uColor * mix(0.8, 1.15, vScreen.y);
    vec2 q = vScreen - 0.5;
    // A lamp's warm glow behind the middle of the view.
    color += vec3(0.07, 0.045, 0.02) * (1.0 - smoothstep(0.0, 0.6, length(q * vec2(1.0, 1.6))));
    color *= 1.0 - 0.38 * smoothstep(0.3, 0.85, length(q * vec2(1.15, 1.0)));
    outColor = vec4(color, 1.0);
}
)";

// SURFACE and GRAINED of each LitKind, in its order.
struct LitKindDefines {
    int surface;
    int grained;
};
constexpr LitKindDefines kLitKindDefines[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}};

struct DrawItem {
    const SceneItem* item;
    float distance;
};

} // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (grainTexture_) glDeleteTextures(1, &grainTexture_);
}

bool SceneRenderer::Init(ShaderTarget dialect, std::string& error) {
    dialect_ = dialect;
    for (std::size_t kind = 0; kind < lit_.size(); ++kind) {
        const LitKindDefines& d = kLitKindDefines[kind];
        const std::string body = "#define SURFACE " + std::to_string(d.surface) + "\n#define GRAINED " + std::to_string(d.grained) +
                                 "\n" + kLitFragment;
        LitProgram& lit = lit_[kind];
        if (!lit.program.Build("scene", kLitVertex, body, dialect, error)) return false;
        lit.model = lit.program.Uniform("uModel");
        lit.normal = lit.program.Uniform("uNormalMatrix");
        lit.color = lit.program.Uniform("uColor");
        lit.cardSize = lit.program.Uniform("uCardSize");
        lit.scale = lit.program.Uniform("uScale");
        lit.grain = lit.program.Uniform("uGrain");
    }
    if (!depth_.Build("shadow", kDepthVertex, kDepthFragment, dialect, error)) return false;
    if (!backdrop_.Build("backdrop", kBackdropVertex, kBackdropFragment, dialect, error)) return false;

    for (const MeshKind kind : {MeshKind::Box, MeshKind::Quad, MeshKind::Cylinder, MeshKind::Sphere}) {
        const MeshData data = BuildMesh(kind);
        GpuMesh& m = meshes_[static_cast<std::size_t>(kind)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        // GL takes an offset into the bound buffer as a pointer.
        // NOLINTBEGIN(performance-no-int-to-ptr)
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        // NOLINTEND(performance-no-int-to-ptr)
        m.count = static_cast<int>(data.indices.size());
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &emptyVao_);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The grain is sampled as the noise it was made from would be, one value
    // a pixel: linear between texels, no mip levels to blur it far away.
    const std::vector<std::uint8_t> grain = WoodGrain::Bake();
    glGenTextures(1, &grainTexture_);
    glBindTexture(GL_TEXTURE_2D, grainTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, WoodGrain::kWidth, WoodGrain::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE, grain.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool SceneRenderer::MakeShadowMap() {
    // Made with the first shape in view: its 4 MB are not spent on a screen
    // without one (the menu).
    if (shadowFbo_) return true;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return complete;

}

bool SceneRenderer::Render(const SceneView& view, TextureCache& textures, bool covered, glm::ivec2 pixels) {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const glm::ivec2 viewport = pixels.x > 0 && pixels.y > 0 ? pixels : view.viewport;
    const Color bg = view.background;

    glViewport(0, 0, viewport.x, viewport.y);
    // A frame of a scene in motion is drawn a sample a pixel: a software
    // renderer pays for every sample of a multisampled pixel, and edges that
    // move do not show their steps. The first frame after the motion draws
    // them smooth again (wantsStillFrame).
    const bool moving = drawnBefore_ && !(view == lastDrawn_);
    const bool rough = moving;
    // WebGL has no switch for multisampling: there a rough frame is one the
    // FrameRenderer draws straight into the single-sampled canvas.
    const bool switchSamples = rough && dialect_ == ShaderTarget::Desktop;
    drawnBefore_ = true;
    lastDrawn_ = view;
    drewRough_ = false;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (covered) return false;
    const auto drawBackdrop = [&] {
        backdrop_.Use();
        glUniform3f(backdrop_.Uniform("uColor"), bg.r, bg.g, bg.b);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    // A screen without a shape in view (the menu) costs the backdrop alone: a
    // smooth gradient with its edges off screen, nothing for multisampling to
    // smooth.
    if (!view.hasCamera || !view.AnyVisible()) {
#ifdef GL_MULTISAMPLE
        if (dialect_ == ShaderTarget::Desktop) glDisable(GL_MULTISAMPLE);
#endif
        drawBackdrop();
#ifdef GL_MULTISAMPLE
        if (dialect_ == ShaderTarget::Desktop) glEnable(GL_MULTISAMPLE);
#endif
        return false;
    }

    const glm::vec3 eye = view.eye;
    const glm::mat4& viewProjection = view.viewProjection;

    // The light looks at the table from far along its direction; the square it
    // covers holds the table and what stands on it.
    const glm::vec3 toLight = KeyLightFor(view.forward);
    const glm::mat4 lightView = glm::lookAt(toLight * 30.0f, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 lightViewProjection =
        glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 70.0f) * lightView;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
#ifdef GL_MULTISAMPLE
    if (switchSamples) glDisable(GL_MULTISAMPLE);
#endif
    drewRough_ = rough;

    // Shadow pass: the depth of every opaque shape as the light sees it, made
    // again only when one of them or the light moved.
    shadowCasters_.clear();
    for (const SceneItem& item : view.items)
        if (item.color.a >= 0.5f) shadowCasters_.push_back({item.model, item.mesh});
    if (!MakeShadowMap()) {
#ifdef GL_MULTISAMPLE
        if (switchSamples) glEnable(GL_MULTISAMPLE);
#endif
        glDisable(GL_DEPTH_TEST);
        drawBackdrop();
        drewRough_ = false;
        return false;
    }
    if (!shadowValid_ || lightViewProjection != shadowLight_ || shadowCasters_ != shadowDrawn_) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        depth_.Use();
        glUniformMatrix4fv(depth_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        const int depthModel = depth_.Uniform("uModel");
        for (const ShadowCaster& caster : shadowCasters_) {
            const GpuMesh& mesh = meshes_[static_cast<std::size_t>(caster.mesh)];
            glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(caster.model));
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, viewport.x, viewport.y);
        std::swap(shadowDrawn_, shadowCasters_);
        shadowLight_ = lightViewProjection;
        shadowValid_ = true;
        ++shadowPasses_;
    }

    // Colour pass: opaque shapes first, near to far so that what stands in
    // front (the cards) hides the table behind before it is shaded, then
    // see-through ones far to near.
    std::vector<DrawItem> items;
    items.reserve(view.items.size());
    for (const SceneItem& item : view.items)
        if (item.visible) items.push_back({&item, glm::length(glm::vec3(item.model[3]) - eye)});
    std::stable_partition(items.begin(), items.end(), [](const DrawItem& i) { return i.item->color.a >= 0.999f; });
    const auto firstClear = std::find_if(items.begin(), items.end(), [](const DrawItem& i) { return i.item->color.a < 0.999f; });
    std::stable_sort(items.begin(), firstClear, [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(firstClear, items.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    // A pass over fewer pixels would pick coarser mip levels of the pictures
    // than the full-size frame it stands for: the faces would blur more than
    // the scaling up does.
    const float pictureBias = viewport.x < view.viewport.x && viewport.x > 0
                                  ? std::log2(static_cast<float>(viewport.x) / static_cast<float>(view.viewport.x))
                                  : 0.0f;
    // What every kind of the lit program shares in this frame.
    for (LitProgram& lit : lit_) {
        const GlProgram& program = lit.program;
        program.Use();
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
        glUniform3fv(program.Uniform("uToLight"), 1, glm::value_ptr(toLight));
        glUniform3fv(program.Uniform("uEye"), 1, glm::value_ptr(eye));
        glUniform2f(program.Uniform("uViewport"), static_cast<float>(viewport.x), static_cast<float>(viewport.y));
        glUniform3f(program.Uniform("uFogColor"), bg.r, bg.g, bg.b);
        glUniform1f(program.Uniform("uPictureBias"), pictureBias);
        glUniform1i(program.Uniform("uPicture"), 0);
        glUniform1i(program.Uniform("uShadowMap"), 1);
        glUniform1i(program.Uniform("uGrainMap"), 2);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, grainTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    const LitProgram* lit = nullptr;

    bool blending = false;
    const auto drawBackdropBehind = [&] {
        // On the far plane, after the opaque shapes: only what they left
        // uncovered is shaded (most of the screen at the table is covered).
        glDepthMask(GL_FALSE);
        drawBackdrop();
        glDepthMask(GL_TRUE);
        lit = nullptr;
    };
    for (const DrawItem& drawn : items) {
        const SceneItem& item = *drawn.item;
        if (item.color.a < 0.999f && !blending) {
            drawBackdropBehind();
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const GpuMesh& mesh = meshes_[static_cast<std::size_t>(item.mesh)];
        const glm::vec3 scale{glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                              glm::length(glm::vec3(item.model[2]))};
        // Plain boxes are wood: the table, its legs, the boards and their trim.
        const bool wooden = item.mesh == MeshKind::Box && !item.texture;
        LitKind kind = wooden ? LitKind::Wood : LitKind::Plain;
        unsigned picture = whiteTexture_;
        if (item.mesh == MeshKind::Quad) {
            const GpuTexture& t = textures.Get(item.texture);
            kind = t.id ? LitKind::PicturedCard : LitKind::BlankCard;
            if (t.id) picture = t.id;
        } else if (const GpuTexture& t = textures.Get(item.texture); t.id) {
            kind = LitKind::PicturedShape;
            picture = t.id;
        }
        const LitProgram& wanted = lit_[static_cast<std::size_t>(kind)];
        if (lit != &wanted) {
            lit = &wanted;
            lit->program.Use();
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(lit->model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(lit->normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(lit->color, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform3fv(lit->scale, 1, glm::value_ptr(scale));
        if (kind == LitKind::Wood) glUniform1i(lit->grain, scale.x >= scale.z ? 1 : 2);
        if (item.mesh == MeshKind::Quad) glUniform2f(lit->cardSize, scale.x, scale.y);
        glBindTexture(GL_TEXTURE_2D, picture);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
    }
    if (!blending) drawBackdropBehind();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
#ifdef GL_MULTISAMPLE
    if (switchSamples) glEnable(GL_MULTISAMPLE);
#endif
    glBindVertexArray(0);
    return true;
}

} // namespace ff::gl
