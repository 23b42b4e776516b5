#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/RectTransform.hpp"
#include "platform/desktop/FontSet.hpp"
#include "platform/desktop/GlProgram.hpp"
#include "platform/desktop/GlyphAtlas.hpp"
#include "platform/text/TextLayout.hpp"

namespace ff {
class Engine;
class Object;
} // namespace ff

namespace ff::desktop {

class TextureCache;

/// What the pointer is doing, so that buttons can show it.
struct UiFeedback {
    const Object* pressed = nullptr; // the button held down, if any
    const Object* hovered = nullptr; // the button under the pointer, if any
};

/// Draws the 2D UI over the scene in the engine's drawing order: images as
/// rounded, anti-aliased rectangles (with their picture, colour, cross-fade
/// and group opacity), buttons raised on a darker lip with a soft shadow
/// (greyed when not interactable), and labels as distance-field text from
/// the font atlas. Scroll views clip their content.
class UiRenderer {
public:
    explicit UiRenderer(const FontFiles& fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Makes the program (in the context's shader dialect), buffers and atlas
    /// texture; needs a current GL context.
    bool Init(ShaderTarget dialect, std::string& error);
    /// Draws every canvas over the bound framebuffer of `viewport` pixels,
    /// which is the engine's screen size.
    void Render(const Engine& engine, glm::ivec2 viewport, TextureCache& textures, const UiFeedback& feedback);

    const FontSet& fonts() const { return fonts_; }

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;
        glm::vec4 shape;
        float mode;
    };
    struct Batch {
        unsigned texture;
        glm::ivec4 scissor; // x, y, w, h in GL's bottom-up pixels; w < 0 for none
        int first;
        int count;
    };
    struct Clip {
        bool on = false;
        Rect rect;
    };
    using LayoutKey = std::tuple<std::string, int, int, int, int, bool>;

    void Build(const Engine& engine, glm::vec2 screen, TextureCache& textures, const UiFeedback& feedback);
    void DrawObject(const Object& o, glm::vec2 screen, TextureCache& textures, const UiFeedback& feedback);
    void AddRect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float mode, float soft, unsigned texture,
                 glm::vec2 uv0 = glm::vec2(0.0f), glm::vec2 uv1 = glm::vec2(1.0f));
    void AddGlyphQuad(Rect r, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, float mode, float pxPerTexel, float soft);
    void DrawLabel(const Object& o, Rect rect, float opacity, bool dimmed, float uiScale);
    const TextLayoutResult& Layout(const std::string& text, glm::vec2 size, float fontPx, TextAlign align, bool bold);
    void Push(unsigned texture, const Vertex* v, int count);

    FontSet fonts_;
    GlyphAtlas atlas_;
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, atlasTexture_ = 0, whiteTexture_ = 0;
    int uploadedGeneration_ = -1;
    glm::ivec2 viewport_{0};
    Clip clip_;

    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::map<LayoutKey, std::pair<TextLayoutResult, int>> layouts_; // with the frame it was last used in
    int frame_ = 0;
};

} // namespace ff::desktop
