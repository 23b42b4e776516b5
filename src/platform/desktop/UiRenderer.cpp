/*
 * Turns the UI into one list of triangles per frame and draws it with a single shader, whose
 * per-vertex mode picks solid shape, picture, shadow or text. Render has Build walk the drawn
 * objects; DrawObject settles clip, button state and shapes, AddRect and AddGlyphQuad make the
 * quads, and Push appends them, opening a new batch when texture or scissor changes. List order is
 * paint order, as there is no depth test. Init must succeed before Render, and Push relies on the
 * viewport and clip set earlier in the same frame.
 */
#include "platform/desktop/UiRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/desktop/GlHeaders.hpp"
#include "platform/desktop/TextureCache.hpp"
#include "platform/text/Utf8.hpp"
#include "platform/ui/UiInput.hpp"

namespace ff::desktop {

namespace {

// Modes of the UI fragment shader.
constexpr float kSolid = 0.0f;
// The numbers must match the comparisons in the fragment shader, where anything but 0, 1 and 3 is
// treated as text.
constexpr float kPicture = 1.0f;
// An atlas value of 136 is (136 - 128) / 16 = 0.5 atlas pixels inside the outline; at 2 screen
// pixels per atlas pixel that is 1 pixel, hence full coverage.
constexpr float kText = 2.0f;
// Coverage is one half on the rectangle's edge and fades to nothing one blur width outside it.
constexpr float kSoftShadow = 3.0f;
// Starts one blur width outside the letter and is full half a blur width inside.
constexpr float kTextShadow = 4.0f;

// Positions arrive in pixels with y down and leave in clip space with y up: on a 1920 x 1080
// screen, (960, 270) becomes (0, 0.5).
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

glm::vec4 Rgba(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Scales brightness and leaves alpha alone; the clamp keeps factors above 1 within range.
glm::vec4 Shade(glm::vec4 c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f), std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Greys a colour out: most of its hue gone, a little darker, a little clearer.
glm::vec4 Dim(glm::vec4 c) {
    // Pure red has grey 0.3, so it is mixed three quarters towards 0.37 and darkened, ending near
    // (0.45, 0.24, 0.24).
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const glm::vec3 mixed = glm::mix(glm::vec3(c), glm::vec3(grey * 0.9f + 0.1f), 0.75f) * 0.85f;
    return {mixed, c.a * 0.75f};
}

float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

Rect Offset(Rect r, glm::vec2 by) { return {r.min + by, r.max + by}; }
Rect Grow(Rect r, float by) { return {r.min - by, r.max + by}; }

// The nearest button on the object or above it, the one a tap would press.
const Object* ButtonAbove(const Object& o) { return ui::ButtonOf(const_cast<Object*>(&o)); }

// The height of the darker lip a raised button stands on, in pixels.
float LipOf(Rect r, float uiScale) { return std::clamp(r.size().y * 0.06f, 3.0f * uiScale, 9.0f * uiScale); }

} // namespace

// The atlas is built from `fonts_`, so that member must stay declared ahead of it.
UiRenderer::UiRenderer(const FontFiles& fonts) : fonts_(fonts), atlas_(fonts_) {}

// Ids are 0 until Init makes them, so an instance that never got that far makes no GL calls here.
// Otherwise the context must still be current.
UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

// Builds the program first, so a shader error returns before any buffer or texture is made.
bool UiRenderer::Init(ShaderTarget dialect, std::string& error) {
    if (!program_.Build("ui", kUiVertex, kUiFragment, dialect, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto attribute = [stride](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    // Indices and sizes must agree with the layout locations in kUiVertex, and the offsets with
    // Vertex; change all three together.
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, local));
    attribute(4, 4, offsetof(Vertex, shape));
    attribute(5, 1, offsetof(Vertex, mode));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Reserves storage only; Render fills it as glyphs are placed in the atlas.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.side(), atlas_.side(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Stands in wherever a quad has no picture, so that plain shapes need no texture of their own.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Appends vertices to the newest batch if texture and scissor match, otherwise starts another.
// Looking no further back than the last batch keeps overlapping shapes in paint order.
void UiRenderer::Push(unsigned texture, const Vertex* v, int count) {
    // A width of -1 means no clipping, while 0 is a real clip that hides everything.
    glm::ivec4 scissor{0, 0, -1, -1};
    if (clip_.on) {
        const int x0 = static_cast<int>(std::floor(clip_.rect.min.x));
        const int x1 = static_cast<int>(std::ceil(clip_.rect.max.x));
        const int y0 = static_cast<int>(std::floor(clip_.rect.min.y));
        const int y1 = static_cast<int>(std::ceil(clip_.rect.max.y));
        // GL measures the scissor from the bottom. With 1080 rows, a clip from y 100.5 to 300.2
        // widens to 100..301 and gives y = 779, height 201. The floor at 0 matters when nested
        // clips do not overlap: a negative width would be taken for no clip at all.
        scissor = {x0, viewport_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().scissor != scissor)
        batches_.push_back({texture, scissor, static_cast<int>(vertices_.size()), 0});
    vertices_.insert(vertices_.end(), v, v + count);
    batches_.back().count += count;
}

// Makes one quad for a rounded rectangle, blending from `top` to `bottom`; the shader cuts the
// corners and softens the edge from the distance to the outline. A `texture` of 0 means no
// picture.
void UiRenderer::AddRect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float mode, float soft, unsigned texture,
                         glm::vec2 uv0, glm::vec2 uv1) {
    const glm::vec2 half = r.size() * 0.5f;
    // Also guards the division by the size below.
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    // A radius beyond half the shorter side has no valid shape: 50 on a 200 x 60 rectangle becomes
    // 30.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // Blurred shapes reach past their rectangle by the blur.
    const float reach = mode == kSoftShadow ? soft : 1.0f;
    // Unblurred shapes still grow by a pixel, because their anti-aliased edge ends half a pixel
    // outside.
    const Rect q = Grow(r, reach);
    const glm::vec2 centre = r.centre();
    const glm::vec4 shape{half, radius, soft};
    const auto at = [&](float fx, float fy) {
        const glm::vec2 p{glm::mix(q.min.x, q.max.x, fx), glm::mix(q.min.y, q.max.y, fy)};
        // Measured against the original rectangle, not the grown one, so a picture keeps its exact
        // scale. On a 100-pixel width grown by 1, t runs from -0.01 to 1.01, and the textures'
        // edge clamping covers the overshoot.
        const glm::vec2 t = (p - r.min) / r.size();
        // Keeps the gradient from running past its two end colours in the grown margin.
        const float ty = std::clamp(t.y, 0.0f, 1.0f);
        return Vertex{p, glm::mix(uv0, uv1, t), glm::mix(top, bottom, ty), p - centre, shape, mode};
    };
    const Vertex v[6] = {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)};
    Push(texture ? texture : whiteTexture_, v, 6);
}

// Makes one letter's quad. It is not grown, as `r` covers the glyph's whole atlas area, and the
// local position stays zero because the text modes do not read it.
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
    // Letters sample the atlas on the other texture unit; binding white here lets them share a
    // batch with plain shapes.
    Push(whiteTexture_, v, 6);
}

// Returns the cached layout or makes it. The reference stays valid while the frame is built, since
// map inserts do not move entries and old ones are erased after Build.
const TextLayoutResult& UiRenderer::Layout(const std::string& text, glm::vec2 size, float fontPx, TextAlign align, bool bold) {
    // Rounding lets tiny changes reuse an entry: sizes go to whole pixels and the font to eighths,
    // so 20.00 and 20.05 both give 160.
    const LayoutKey key{text, static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                        static_cast<int>(std::lround(fontPx * 8.0f)), static_cast<int>(align), bold};
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        TextBox box;
        // Uses the rounded size from the key, so the box does not depend on which caller came
        // first.
        box.size = {static_cast<float>(std::get<1>(key)), static_cast<float>(std::get<2>(key))};
        box.fontPx = fontPx;
        box.align = align;
        const FontMeasure measure(fonts_, bold);
        it = layouts_.emplace(key, std::make_pair(LayoutText(DecodeUtf8(text), box, fonts_.Metrics(bold), measure), frame_)).first;
    }
    it->second.second = frame_;
    return it->second.first;
}

// Lays the text out in `rect` and emits a quad per visible glyph, with shadows first for light
// colours. `opacity` is the group's, and `dimmed` greys the text along with its button.
void UiRenderer::DrawLabel(const Object& o, Rect rect, float opacity, bool dimmed, float uiScale) {
    const auto* label = o.GetComponent<Label>();
    if (!label || !label->enabled() || label->text.empty()) return;
    glm::vec4 color = Rgba(label->color, opacity);
    if (dimmed) color = Dim(color);
    if (color.a <= 0.002f) return;
    const float fontPx = label->fontSize * uiScale;
    if (fontPx < 1.0f) return;
    const TextLayoutResult& laid = Layout(label->text, rect.size(), fontPx, label->alignment, label->bold);
    // Glyphs are stored at one body size and scaled here to the size the layout reports.
    const float texelToPx = laid.fontPx / GlyphAtlas::kBodyPx;
    const float side = static_cast<float>(atlas_.side());

    struct Placed {
        Rect r;
        glm::vec2 uv0, uv1;
    };
    // Collected first so that all shadows can be drawn before any letter; otherwise one letter's
    // shadow would fall on its neighbour.
    std::vector<Placed> placed;
    placed.reserve(laid.glyphs.size());
    for (const LaidGlyph& g : laid.glyphs) {
        const AtlasGlyph& a = atlas_.Get(fonts_.Find(g.codepoint, label->bold));
        // Nothing to draw, as for a space.
        if (a.size.x == 0) continue;
        const glm::vec2 topLeft = rect.min + g.pen + a.offset * texelToPx;
        placed.push_back({{topLeft, topLeft + glm::vec2(a.size) * texelToPx},
                          glm::vec2(a.texel) / side,
                          glm::vec2(a.texel + a.size) / side});
    }
    // Light text gets a soft dark shadow so that it reads over pictures and the table.
    if (Luminance(label->color) > 0.55f) {
        // At 40 pixels the shadow drops by 2 and blurs over 3.2; the minimums keep it visible on
        // small text.
        const glm::vec2 drop{0.0f, std::max(1.0f, laid.fontPx * 0.05f)};
        // Takes its alpha from the final text colour, so it fades and dims with the text.
        const glm::vec4 shadow{0.05f, 0.03f, 0.02f, color.a * 0.55f};
        for (const Placed& p : placed)
            AddGlyphQuad(Offset(p.r, drop), p.uv0, p.uv1, shadow, kTextShadow, texelToPx, std::max(1.5f, laid.fontPx * 0.08f));
    }
    for (const Placed& p : placed) AddGlyphQuad(p.r, p.uv0, p.uv1, color, kText, texelToPx, 0.0f);
}

// Emits everything for one object, back to front: shadow, lip, face or picture, then label. Clip
// and button state are worked out afresh per object, so nothing carries over from the one before.
void UiRenderer::DrawObject(const Object& o, glm::vec2 screen, TextureCache& textures, const UiFeedback& feedback) {
    const float uiScale = ui_layout::Scale(screen);
    Rect rect = ui_layout::ScreenRect(o, screen);
    const float group = ui_layout::GroupAlpha(o);
    // 0.002 is about half an 8-bit step, too faint to show.
    if (group <= 0.002f) return;

    // Scroll views above the object clip it to their viewport.
    clip_ = {};
    // Starts at the parent, so a scroll view's own image is not clipped by itself.
    for (const Object* p = o.parent(); p; p = p->parent())
        if (const auto* scroll = p->GetComponent<ScrollView>(); scroll && scroll->enabled()) {
            const Rect view = ui_layout::ScreenRect(*p, screen);
            // Nested views intersect: 200..800 inside 500..1000 leaves 500..800. Views that do not
            // meet leave an inverted rectangle, which Push turns into an empty scissor.
            if (!clip_.on) clip_ = {true, view};
            else clip_.rect = {glm::max(clip_.rect.min, view.min), glm::min(clip_.rect.max, view.max)};
        }

    const Object* buttonObject = ButtonAbove(o);
    // A button that cannot be used shows neither press nor hover, even if the feedback names it.
    const bool dimmed = buttonObject && !ui::IsInteractable(*buttonObject);
    const bool pressed = buttonObject && !dimmed && feedback.pressed == buttonObject;
    const bool hovered = buttonObject && !dimmed && feedback.hovered == buttonObject;
    const Image* buttonFace = buttonObject ? buttonObject->GetComponent<Image>() : nullptr;
    // A button whose face has a sprite stays flat; the lip is for plain coloured faces.
    const bool raised = buttonFace && buttonFace->enabled() && !buttonFace->sprite;
    // A pressed raised button sinks onto its lip, and what it holds moves with it.
    if (raised && pressed) {
        const Rect buttonRect = ui_layout::ScreenRect(*buttonObject, screen);
        // A button 100 pixels tall at scale 1 has a lip of 6, so it sinks by 4.2.
        rect = Offset(rect, {0.0f, LipOf(buttonRect, uiScale) * 0.7f});
    }

    if (const auto* image = o.GetComponent<Image>(); image && image->enabled()) {
        const float opacity = group * image->crossFadeAlpha();
        glm::vec4 color = Rgba(image->color, opacity);
        // Dim, hover and press tints go to the button's own image. Other images inside it keep
        // their colour, while labels inside it are dimmed by DrawLabel.
        const bool isButton = buttonObject == &o;
        if (isButton && dimmed) color = Dim(color);
        if (isButton && hovered && !pressed) color = Shade(color, 1.07f);
        if (isButton && pressed) color = Shade(color, 0.93f);
        const float radius = image->cornerRadius * uiScale;
        const GpuTexture& picture = textures.Get(image->sprite);
        // On 1920 x 1080 this means at least 1728 x 972. Such an image counts as a backdrop and
        // casts no shadow.
        const bool fullScreen = rect.size().x >= screen.x * 0.9f && rect.size().y >= screen.y * 0.9f;

        if (color.a > 0.002f) {
            if (isButton && raised) {
                const float lip = LipOf(ui_layout::ScreenRect(o, screen), uiScale);
                // Undoes the press offset, so the lip and shadow stay put while the face moves
                // down over them.
                const Rect rest = pressed ? Offset(rect, {0.0f, -lip * 0.7f}) : rect;
                AddRect(Offset(rest, {0.0f, lip + 5.0f * uiScale}), {0, 0, 0, 0.3f * color.a}, {0, 0, 0, 0.3f * color.a},
                        radius, kSoftShadow, 12.0f * uiScale, 0);
                const glm::vec4 lipColor = Shade(color, 0.66f);
                AddRect(Offset(rest, {0.0f, lip}), lipColor, lipColor, radius, kSolid, 0.0f, 0);
                AddRect(rect, Shade(color, 1.1f), Shade(color, 0.93f), radius, kSolid, 0.0f, 0);
                // A faint light line along the top edge reads as a bevel.
                const glm::vec4 shine{1.0f, 1.0f, 1.0f, 0.16f * color.a};
                // Inset by 0.6 of the radius to stay clear of the round corners. On a face too
                // narrow for that the width is not positive and AddRect drops the line.
                AddRect({rect.min + glm::vec2(radius * 0.6f, 2.0f * uiScale), {rect.max.x - radius * 0.6f, rect.min.y + 4.0f * uiScale}},
                        shine, shine, 2.0f * uiScale, kSolid, 0.0f, 0);
            } else {
                // Square-cornered images that are not buttons stay flat on what lies behind them.
                if (!fullScreen && (radius > 0.0f || isButton))
                    AddRect(Offset(rect, {0.0f, 4.0f * uiScale}), {0, 0, 0, 0.22f * color.a}, {0, 0, 0, 0.22f * color.a},
                            radius, kSoftShadow, 10.0f * uiScale, 0);
                if (picture.id) {
                    Rect shown = rect;
                    if (image->preserveAspect && picture.size.x > 0 && picture.size.y > 0) {
                        const float aspect = static_cast<float>(picture.size.x) / static_cast<float>(picture.size.y);
                        glm::vec2 size = rect.size();
                        // Shrinks the side that is too long: a 200 x 100 picture in a 300 x 300
                        // rectangle has aspect 2, so it is shown at 300 x 150, centred.
                        if (size.x / size.y > aspect) size.x = size.y * aspect;
                        else size.y = size.x / aspect;
                        shown = {rect.centre() - size * 0.5f, rect.centre() + size * 0.5f};
                    }
                    AddRect(shown, color, color, radius, kPicture, 0.0f, picture.id);
                } else if (fullScreen) {
                    // A full-screen backdrop gets a gentle light from above.
                    AddRect(rect, Shade(color, 1.14f), Shade(color, 0.86f), radius, kSolid, 0.0f, 0);
                } else {
                    AddRect(rect, color, color, radius, kSolid, 0.0f, 0);
                }
            }
        }
    }
    // Outside the image branch, so an object without an image still shows its text, and an image's
    // cross-fade does not affect the label.
    DrawLabel(o, rect, group, dimmed, uiScale);
}

// Clears both lists before filling them, which lets Render run it twice in one frame.
void UiRenderer::Build(const Engine& engine, glm::vec2 screen, TextureCache& textures, const UiFeedback& feedback) {
    vertices_.clear();
    batches_.clear();
    ui_layout::ForEachDrawn(engine, [&](const Object& o) { DrawObject(o, screen, textures, feedback); });
}

// Builds the triangles, brings the atlas texture up to date, then draws the batches. Building must
// come first, because that is what places new glyphs in the atlas.
void UiRenderer::Render(const Engine& engine, glm::ivec2 viewport, TextureCache& textures, const UiFeedback& feedback) {
    // Layout stamps entries with this number, and the clean-up below drops those idle for more
    // than 120 frames.
    ++frame_;
    viewport_ = viewport;
    const glm::vec2 screen{viewport};
    const int generation = atlas_.generation();
    Build(engine, screen, textures, feedback);
    // A full atlas starts over mid-frame; the glyphs placed before then moved.
    if (atlas_.generation() != generation) Build(engine, screen, textures, feedback);
    // Layouts not used for a while are dropped, so changing texts do not pile up.
    std::erase_if(layouts_, [this](const auto& entry) { return frame_ - entry.second.second > 120; });

    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    if (int first = 0, last = 0; atlas_.TakeDirtyRows(first, last) || uploadedGeneration_ != atlas_.generation()) {
        // A new generation means glyphs have moved, so the dirty rows are not enough and the whole
        // atlas goes up.
        if (uploadedGeneration_ != atlas_.generation()) first = 0, last = atlas_.side();
        // Rows are one byte per texel; GL's default alignment of 4 would skew them for a side not
        // divisible by 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // `last` is exclusive: rows 10 to 30 send 20 rows, starting 10 * side bytes in.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas_.side(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_.texels().data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(atlas_.side()));
        uploadedGeneration_ = atlas_.generation();
    }
    // Comes after the upload, so rows already taken as clean have reached the texture.
    if (vertices_.empty()) return;

    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader's output is already multiplied by alpha, so the source factor is one.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), screen.x, screen.y);
    glUniform1i(program_.Uniform("uImage"), 0);
    glUniform1i(program_.Uniform("uAtlas"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Unit 0 must be active again, as the loop binds each batch's picture there while the atlas
    // stays on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        // A zero width passes too and hides the batch.
        if (b.scissor.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    // Left on, the last batch's scissor would also cut later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace ff::desktop
