#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/TextLayout.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff {

class Engine;
class Object;
class Texture;

/// How a button looks: as set, greyed out (it would not answer a tap), lit
/// (the pointer is over it) or sunk onto its lip (held down under the pointer).
enum class ButtonState { Normal, Dimmed, Hovered, Pressed };

/// What the pointer is doing to the UI. Both are buttons as ui::TapTarget
/// finds them, so only interactable buttons ever look hovered or pressed.
struct UiPointer {
    /// The button a press landed on, while the pointer is still on it.
    const Object* pressed = nullptr;
    /// The button under the pointer.
    const Object* hovered = nullptr;
};

/// Rectangles of the list compare exactly: a move by any fraction of a pixel is a change.
inline bool operator==(const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; }

/// A rounded rectangle filled with a gradient from `top` to `bottom`
/// (straight alpha). With `blur` > 0 it is a soft shadow: its edge fades out
/// over `blur` pixels on either side of the rectangle's outline.
struct UiFill {
    Rect rect;             // screen pixels, y down
    glm::vec4 top{1.0f};
    glm::vec4 bottom{1.0f};
    float radius = 0.0f;   // corner radius, pixels
    float blur = 0.0f;     // pixels
    friend bool operator==(const UiFill&, const UiFill&) = default;
};

/// A picture stretched over a rounded rectangle, multiplied by `tint`.
struct UiPicture {
    Rect rect;                   // screen pixels, y down
    const Texture* texture = nullptr;
    glm::vec2 uv0{0.0f};         // picture coordinate at rect.min (v down from the top row)
    glm::vec2 uv1{1.0f};         // at rect.max
    glm::vec4 tint{1.0f};
    float radius = 0.0f;         // corner radius, pixels
    /// The picture's turn about the centre of `rect`, radians, counter-clockwise
    /// as seen on screen: its object's turn in the screen's plane.
    float angle = 0.0f;
    friend bool operator==(const UiPicture&, const UiPicture&) = default;
};

/// Text laid out in its box: each glyph's pen sits at box.min + pen, on its
/// baseline, at the layout's font size. With `blur` > 0 the run is a soft
/// shadow of the glyphs, blurred over `blur` pixels.
struct UiGlyphRun {
    Rect box;                                      // screen pixels, y down
    std::shared_ptr<const TextLayoutResult> layout; // never null
    bool bold = false;
    glm::vec4 color{1.0f};
    float blur = 0.0f;
    /// Layouts compare by identity: the builder hands out one per text and box.
    friend bool operator==(const UiGlyphRun&, const UiGlyphRun&) = default;
};

/// One thing to draw, back to front in list order.
struct UiDrawCommand {
    std::variant<UiFill, UiPicture, UiGlyphRun> shape;
    /// Only the part inside this screen rectangle shows (the viewports of the
    /// scroll views it is in); nothing when unclipped.
    std::optional<Rect> clip;
    /// The object this was drawn for.
    const Object* source = nullptr;
    /// The button the object belongs to (itself or the nearest above it), or nullptr.
    const Object* button = nullptr;
    /// That button's look; Normal when there is none.
    ButtonState state = ButtonState::Normal;
    friend bool operator==(const UiDrawCommand&, const UiDrawCommand&) = default;
};

/// Everything the 2D UI shows in one frame, in drawing order, in screen
/// pixels. A backend only rasterises it.
struct UiDrawList {
    glm::vec2 screen{0.0f};
    std::vector<UiDrawCommand> commands;
    friend bool operator==(const UiDrawList&, const UiDrawList&) = default;
};

/// What a backend knows about pictures: their size in pixels, or 0 × 0 for
/// one that cannot be shown (a missing or unreadable file).
class UiPictures {
public:
    virtual ~UiPictures() = default;
    virtual glm::ivec2 SizeOf(const Texture& texture) = 0;
};

/// Builds the draw list from the canvases of the engine's tree: images as
/// rounded rectangles with their picture, colour, cross-fade and group
/// opacity, a picture turned as its object is; buttons with the game's look (raised on a darker lip with a soft
/// shadow, lit when hovered, sunk when pressed, greyed when not interactable,
/// as ui::IsInteractable decides); labels laid out in their rectangle, light
/// ones over a soft dark shadow. Scroll views clip their content. Layouts are
/// kept between builds while their text is still shown. A held button is drawn
/// smaller and springs back (ui::PressScale); the panels that are closing
/// (ui::ClosingPanels) are drawn last, as they stood when they closed, fading
/// and shrinking.
class UiDrawListBuilder {
public:
    /// `styles` must outlive the builder.
    explicit UiDrawListBuilder(const TextStyles& styles) : styles_(styles) {}

    /// The list for the tree as it is, at `screen` pixels (the engine's screen
    /// size, so that the UI lands where taps are tested). The reference stays
    /// valid until the next Build.
    const UiDrawList& Build(const Engine& engine, glm::vec2 screen, const UiPointer& pointer, UiPictures& pictures);

private:
    using LayoutKey = std::tuple<std::string, int, int, int, int, bool>;
    struct CachedLayout {
        std::shared_ptr<const TextLayoutResult> layout;
        int lastBuild = 0;
    };

    /// A panel that closed, drawn as it stood when it closed.
    struct Afterimage {
        const Object* panel = nullptr;
        double closedAt = 0.0;
        std::vector<UiDrawCommand> commands;
        std::vector<bool> inWindow; // per command: it shrinks with the window
        glm::vec2 centre{0.0f};     // what the window shrinks about, pixels
    };

    void CaptureClosing(const Engine& engine, UiPictures& pictures);
    void AddClosing(const Engine& engine);
    void AddObject(const Object& o, const UiPointer& pointer, UiPictures& pictures);
    void AddLabel(const Object& o, Rect rect, float opacity, bool dimmed, float uiScale);
    std::shared_ptr<const TextLayoutResult> Layout(const std::string& text, glm::vec2 size, float fontPx, TextAlign align,
                                                   bool bold);

    const TextStyles& styles_;
    UiDrawList list_;
    const Engine* engine_ = nullptr;
    std::vector<Afterimage> afterimages_;
    bool plain_ = false; // drawing a closed panel: its controls in their plain look
    // The command being added: its clip, object and button.
    UiDrawCommand current_;
    std::map<LayoutKey, CachedLayout> layouts_;
    int build_ = 0;
};

} // namespace ff
