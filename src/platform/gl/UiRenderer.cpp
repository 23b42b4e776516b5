/*
 * Turns a list of UI draw commands into textured triangles and draws them over the bound
 * framebuffer in one shader program. Render first has Rasterise walk the commands, which builds
 * vertices and batches on the CPU through AddRect, AddGlyphs and Push, then uploads changed atlas
 * rows and the vertices, and issues one draw call per batch that survives clipping. Shapes are not
 * tessellated: a rectangle or glyph is a quad, and the fragment shader works out its edges from
 * values carried in the vertices. Init must succeed, with a GL context current, before Render is
 * called. Clips and batch lists are held in members, so the helpers depend on what Rasterise and
 * Render set beforehand.
 */
#include "platform/gl/UiRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/TextureCache.hpp"
#include "platform/render/FrameDamage.hpp"

namespace ff::gl {

namespace {

// Modes of the UI fragment shader.
constexpr float kSolid = 0.0f;
// These numbers must match the mode tests in kUiFragment. The mode travels in each vertex rather
// than in a uniform, so fills, text and shadows can share one draw call.
constexpr float kPicture = 1.0f;
constexpr float kText = 2.0f;
constexpr float kSoftShadow = 3.0f;
constexpr float kTextShadow = 4.0f;

// Positions arrive in pixels from the top left with y down. On an 800 by 600 screen, (0, 0)
// becomes (-1, 1) and (800, 600) becomes (1, -1).
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// vShape: for rectangles (half width, half height, corner radius, blur), all
// in pixels; for text (screen pixels per atlas pixel, 0, 0, blur).
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in float vMode;
out vec4 outColor;
uniform sampler2D uImage;
uniform sampler2D uAtlas;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

void main() {
    int mode = int(vMode + 0.5);
    vec4 color = vColor;
    float coverage = 1.0;
    if (mode == 0 || mode == 1) {
        coverage = clamp(0.5 - RoundBox(vLocal, vShape.xy, vShape.z), 0.0, 1.0);
        if (mode == 1) color *= texture(uImage, vUv);
    } else if (mode == 3) {
        float d = RoundBox(vLocal, vShape.xy, vShape.z);
        coverage = 1.0 - smoothstep(-vShape.w, vShape.w, d);
    } else {
        // Atlas texels hold 128 on the outline and change by 16 per atlas pixel.
        float inside = (texture(uAtlas, vUv).r * 255.0 - 128.0) / 16.0 * vShape.x;
        if (mode == 2) coverage = clamp(inside + 0.5, 0.0, 1.0);
        else coverage = smoothstep(-vShape.w, vShape.w * 0.5, inside);
    }
    float a = color.a * coverage;
    outColor = vec4(color.rgb * a, a);
}
)";

Rect Grow(Rect r, float by) { return {r.min - by, r.max + by}; }

} // namespace

// The atlas is built from the member fonts_, so fonts_ has to be initialised first; the order of
// declaration in the class decides that, not the order written here.
UiRenderer::UiRenderer(const FontSet& fonts) : fonts_(fonts), atlas_(fonts_) {}

UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

// A shader that does not build is the one failure reported, and it returns before any buffer or
// texture is made.
bool UiRenderer::Init(ShaderTarget dialect, std::string& error) {
    dialect_ = dialect;
    if (!program_.Build("ui", kUiVertex, kUiFragment, dialect, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Works on the bound vertex array and buffer: the pointer call records the current
    // GL_ARRAY_BUFFER in vao_, so both must be bound before this is used.
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        // GL takes an offset into the bound buffer as a pointer.
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(Vertex)),
                              reinterpret_cast<void*>(offset)); // NOLINT(performance-no-int-to-ptr)
    };
    // The indices and float counts here mirror the layout locations in kUiVertex; a change to
    // Vertex or to the shader inputs has to be made in both.
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, local));
    attribute(4, 4, offsetof(Vertex, shape));
    attribute(5, 1, offsetof(Vertex, mode));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Null data only reserves storage; Render fills in the texels. There is a single level, so the
    // filter set below must not be a mipmap one, or the texture would be incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.side(), atlas_.side(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Bound for quads that have no picture, so fills and text use the same texture and can be
    // merged into one batch.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Adds vertices under the current clip_. A scissor width of -1 means unclipped. Clips are rounded
// outwards and flipped to GL's bottom-up rows: in a viewport 600 high, a clip from y 100 to 150
// starts at 450 with height 50. An inverted clip becomes size 0, since a negative width would read
// as unclipped.
void UiRenderer::Push(unsigned texture, const Vertex* v, int count) {
    glm::ivec4 scissor{0, 0, -1, -1};
    if (clip_) {
        const int x0 = static_cast<int>(std::floor(clip_->min.x));
        const int x1 = static_cast<int>(std::ceil(clip_->max.x));
        const int y0 = static_cast<int>(std::floor(clip_->min.y));
        const int y1 = static_cast<int>(std::ceil(clip_->max.y));
        scissor = {x0, viewport_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Only the latest batch can be extended. Joining an earlier one with the same texture would
    // change the painting order of overlapping shapes.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().scissor != scissor)
        batches_.push_back({texture, scissor, static_cast<int>(vertices_.size()), 0});
    vertices_.insert(vertices_.end(), v, v + count);
    batches_.back().count += count;
}

void UiRenderer::AddRect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float mode, float soft, unsigned texture,
                         glm::vec2 uv0, glm::vec2 uv1, float angle) {
    const glm::vec2 half = r.size() * 0.5f;
    // Also keeps the division by r.size() below from dividing by zero.
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // Blurred shapes reach past their rectangle by the blur.
    const float reach = mode == kSoftShadow ? soft : 1.0f;
    // Sharp edges fade to nothing half a pixel outside the rectangle, so a margin of one pixel
    // holds the whole fade.
    const Rect q = Grow(r, reach);
    const glm::vec2 centre = r.centre();
    const glm::vec4 shape{half, radius, soft};
    // The shape is worked out in the rectangle's own frame (`local`); only
    // where its corners land on screen turns. Screen y points down, so a
    // counter-clockwise turn is (x, y) -> (x cos + y sin, -x sin + y cos).
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    const auto at = [&](float fx, float fy) {
        const glm::vec2 p{glm::mix(q.min.x, q.max.x, fx), glm::mix(q.min.y, q.max.y, fy)};
        // Runs past 0 and 1 at the grown corners: a rectangle 100 wide with a margin of 1 gives
        // -0.01 to 1.01. That keeps uv0 and uv1 exactly on the real edges. The colour uses the
        // clamped value, so it never leaves the range between top and bottom.
        const glm::vec2 t = (p - r.min) / r.size();
        const float ty = std::clamp(t.y, 0.0f, 1.0f);
        const glm::vec2 d = p - centre;
        const glm::vec2 onScreen = centre + glm::vec2(d.x * cosA + d.y * sinA, -d.x * sinA + d.y * cosA);
        return Vertex{onScreen, glm::mix(uv0, uv1, t), glm::mix(top, bottom, ty), d, shape, mode};
    };
    const Vertex v[6] = {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)};
    Push(texture ? texture : whiteTexture_, v, 6);
}

// The text modes read coverage from the atlas, so the local position stays zero and the first
// shape value carries the scale instead of a half width.
void UiRenderer::AddGlyphQuad(Rect r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, float pxPerTexel, float soft) {
    const glm::vec4 shape{pxPerTexel, 0.0f, 0.0f, soft};
    const auto at = [&](float fx, float fy) {
        return Vertex{{glm::mix(r.min.x, r.max.x, fx), glm::mix(r.min.y, r.max.y, fy)},
                      {glm::mix(uv0.x, uv1.x, fx), glm::mix(uv0.y, uv1.y, fy)},
                      color,
                      glm::vec2(0.0f),
                      shape,
                      mode};
    };
    const Vertex v[6] = {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)};
    Push(whiteTexture_, v, 6);
}

void UiRenderer::AddGlyphs(const UiGlyphRun& run) {
    const TextLayoutResult& laid = *run.layout;
    // Screen pixels per atlas pixel, which the shader needs to keep edges one pixel wide at any
    // font size. At 0.5, a texel of 144 lies 1 atlas pixel inside the outline, so 0.5 screen
    // pixels, which gives full coverage.
    const float texelToPx = laid.fontPx / GlyphAtlas::kBodyPx;
    const float side = static_cast<float>(atlas_.side());
    const float mode = run.blur > 0.0f ? kTextShadow : kText;
    for (const LaidGlyph& g : laid.glyphs) {
        // This lookup can make the atlas start over, which moves glyphs already placed; Render
        // checks for that afterwards.
        const AtlasGlyph& a = atlas_.Get(fonts_.Find(g.codepoint, run.bold));
        // Glyphs with no picture, such as a space, need no quad; the pen positions were already
        // settled by the layout.
        if (a.size.x == 0) continue;
        const glm::vec2 topLeft = run.box.min + g.pen + a.offset * texelToPx;
        AddGlyphQuad({topLeft, topLeft + glm::vec2(a.size) * texelToPx}, glm::vec2(a.texel) / side,
                     glm::vec2(a.texel + a.size) / side, run.color, mode, texelToPx, run.blur);
    }
}

// Rebuilds the vertices and batches from commands first up to, but not including, last. It clears
// both lists at the start, so Render can run it twice without doubling anything.
void UiRenderer::Rasterise(const UiDrawList& list, TextureCache& textures, const std::optional<Rect>& only, std::size_t first,
                           std::size_t last) {
    vertices_.clear();
    batches_.clear();
    last = std::min(last, list.commands.size());
    for (std::size_t i = first; i < last; ++i) {
        const UiDrawCommand& c = list.commands[i];
        // A command that touches nothing of the part redrawn costs nothing:
        // on a software rasteriser even a triangle cut away by the scissor
        // is set up.
        if (only) {
            const Rect bounds = CommandBounds(c);
            if (bounds.max.x <= only->min.x || bounds.min.x >= only->max.x || bounds.max.y <= only->min.y ||
                bounds.min.y >= only->max.y)
                continue;
        }
        // Push reads the clip from this member, so it must be set before any shape of the command
        // is added.
        clip_ = c.clip;
        if (const auto* fill = std::get_if<UiFill>(&c.shape)) {
            AddRect(fill->rect, fill->top, fill->bottom, fill->radius, fill->blur > 0.0f ? kSoftShadow : kSolid, fill->blur, 0);
        } else if (const auto* picture = std::get_if<UiPicture>(&c.shape)) {
            // An id of 0 means the picture could not be loaded, and nothing is drawn for it. The
            // first request for a picture uploads it and changes the texture binding, so this has
            // to happen before Render binds its own textures.
            if (const unsigned id = textures.Get(picture->texture).id)
                AddRect(picture->rect, picture->tint, picture->tint, picture->radius, kPicture, 0.0f, id, picture->uv0,
                        picture->uv1, picture->angle);
        } else if (const auto* run = std::get_if<UiGlyphRun>(&c.shape)) {
            AddGlyphs(*run);
        }
    }
    clip_.reset();
}

void UiRenderer::Render(const UiDrawList& list, glm::ivec2 viewport, TextureCache& textures, const std::optional<Rect>& only,
                        std::size_t first, std::size_t last) {
    viewport_ = viewport;
    const glm::vec2 screen{viewport};
    // Taken before Rasterise, because adding glyphs is what can advance it.
    const int generation = atlas_.generation();
    Rasterise(list, textures, only, first, last);
    // A full atlas starts over mid-frame; the glyphs placed before then moved.
    if (atlas_.generation() != generation) Rasterise(list, textures, only, first, last);

    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // TakeDirtyRows stands first so that it runs even when the generation changed too. The first
    // and last declared here are atlas rows and hide the command range of the same names.
    if (int first = 0, last = 0; atlas_.TakeDirtyRows(first, last) || uploadedGeneration_ != atlas_.generation()) {
        // After a restart, rows outside the dirty range may hold old glyphs on the GPU, so the
        // whole atlas is sent.
        if (uploadedGeneration_ != atlas_.generation()) first = 0, last = atlas_.side();
        // Rows are one byte per texel and packed tightly; the default alignment of 4 would misread
        // a side that is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas_.side(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.texels().data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(atlas_.side()));
        uploadedGeneration_ = atlas_.generation();
    }
    if (vertices_.empty()) return;

    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader outputs colour already multiplied by alpha, hence GL_ONE for the source.
    // Half-transparent red leaves it as (0.5, 0, 0, 0.5) and is added to half of what lies
    // beneath.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Every shape works out its own edge coverage, a pixel at a time: samples
    // of a multisampled target would shade each pixel again for nothing.
#ifdef GL_MULTISAMPLE
    if (dialect_ == ShaderTarget::Desktop) glDisable(GL_MULTISAMPLE);
#endif
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), screen.x, screen.y);
    glUniform1i(program_.Uniform("uImage"), 0);
    glUniform1i(program_.Uniform("uAtlas"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Unit 0 must be the active one from here on, so that the loop's texture binds change uImage
    // and leave the atlas on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Binding the vertex array does not bind its buffer to GL_ARRAY_BUFFER, and glBufferData
    // writes to whatever is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    // The rectangle to keep to, in GL's bottom-up pixels.
    glm::ivec4 limit{0, 0, -1, -1};
    if (only) {
        const int x0 = static_cast<int>(std::floor(only->min.x)), x1 = static_cast<int>(std::ceil(only->max.x));
        const int y0 = static_cast<int>(std::floor(only->min.y)), y1 = static_cast<int>(std::ceil(only->max.y));
        // Rounded and flipped exactly as in Push, so the two rectangles can be intersected
        // directly.
        limit = {x0, viewport_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    for (const Batch& b : batches_) {
        glm::ivec4 scissor = b.scissor;
        if (limit.z >= 0) {
            if (scissor.z < 0) {
                scissor = limit;
            } else {
                // With a batch scissor at x 10, width 50, and a limit at x 40, width 100, the
                // overlap runs from 40 to 60, so width 20. Rectangles that do not meet give 0 and
                // the batch is skipped.
                const int x0 = std::max(scissor.x, limit.x), y0 = std::max(scissor.y, limit.y);
                const int x1 = std::min(scissor.x + scissor.z, limit.x + limit.z);
                const int y1 = std::min(scissor.y + scissor.w, limit.y + limit.w);
                scissor = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            }
            if (scissor.z == 0 || scissor.w == 0) continue;
        }
        if (scissor.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    // Scissoring would also cut later clears, so it is not left on. Depth testing and face culling
    // stay disabled after this call.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
#ifdef GL_MULTISAMPLE
    if (dialect_ == ShaderTarget::Desktop) glEnable(GL_MULTISAMPLE);
#endif
    glBindVertexArray(0);
}

} // namespace ff::gl
