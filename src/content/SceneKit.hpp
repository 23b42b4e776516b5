#pragma once
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/math/Color.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Layout.hpp"

namespace ff {

class Engine;
class Object;
class Image;
class Label;
enum class TextAlign;

/// Small builders that keep the scene layouts readable.
namespace scene_kit {

/// The game's palette, shared by the menu and the match screen.
constexpr Color kNavy{0.12f, 0.16f, 0.3f, 1.0f};
constexpr Color kGold{0.98f, 0.85f, 0.35f, 1.0f};
constexpr Color kYellow{0.98f, 0.75f, 0.2f, 1.0f};
constexpr Color kGreen{0.35f, 0.8f, 0.4f, 1.0f};
constexpr Color kRed{0.93f, 0.37f, 0.33f, 1.0f};
constexpr Color kBlue{0.36f, 0.62f, 0.96f, 1.0f};
constexpr Color kPurple{0.62f, 0.46f, 0.96f, 1.0f};
constexpr Color kSilver{0.82f, 0.85f, 0.9f, 1.0f};
constexpr Color kCream{0.99f, 0.96f, 0.9f, 1.0f};
constexpr Color kSoftInk{0.34f, 0.36f, 0.44f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
/// Text sizes of titles and body text, canvas units.
constexpr float kTitleText = 64.0f;
constexpr float kBodyText = 48.0f;
/// Corner radius of the windows, canvas units.
constexpr float kWindowRadius = 40.0f;

/// `o`, hidden.
Object* Hidden(Object* o);
/// `label`, in bold.
Label* Bold(Label* label);
/// `label`, aligned as `align` says.
Label* Aligned(Label* label, TextAlign align);

/// A 3D node at a local position, with local Euler angles (degrees) and scale.
Object* Node(Engine& e, Object* parent, const std::string& name, glm::vec3 position,
             glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));
/// A node drawn as `mesh` in `color`.
Object* Shape(Engine& e, Object* parent, const std::string& name, MeshKind mesh, Color color, glm::vec3 position,
              glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0.0f));

/// A UI canvas root.
Object* MakeCanvas(Engine& e, const std::string& name, int sortOrder = 0);
/// Every button of the engine sounds the game's click when tapped (while the
/// effects are on), unless its own listener plays a sound of its own.
void SoundEveryClick(Engine& e);
/// A UI rectangle that takes `where` in its parent (see layout::Pin, Grid, Row).
Object* Box(Engine& e, Object* parent, const std::string& name, const layout::Region& where);
/// A panel: a coloured rectangle stretched over its parent.
Object* Panel(Engine& e, Object* parent, const std::string& name, Color color);
/// A text label filling its parent.
Label* Text(Engine& e, Object* parent, const std::string& name, const std::string& text, float fontSize,
            Color color = {0.1f, 0.1f, 0.12f, 1.0f});
/// A text label that takes `where` in its parent.
Label* TextAt(Engine& e, Object* parent, const std::string& name, const layout::Region& where, const std::string& text,
              float fontSize, Color color = {0.1f, 0.1f, 0.12f, 1.0f});
/// A picture that takes `where` in its parent, keeping its proportions, from
/// the resource `path` (no picture when none ships); taps pass through it.
Image* Picture(Engine& e, Object* parent, const std::string& name, const std::string& path,
               const layout::Region& where);
/// Corner radius of a button, canvas units.
constexpr float kButtonCornerRadius = 24.0f;
/// Height of a caption as a share of its button's height: large and easy to
/// read, with room for the lip drawn under the button.
constexpr float kButtonCaptionShare = 0.45f;

/// How a button looks.
struct ButtonStyle {
    Color color{0.98f, 0.75f, 0.2f, 1.0f};
    /// Canvas units.
    float cornerRadius = kButtonCornerRadius;
    /// Caption height over the button's height on the reference canvas (1920 × 1080).
    float captionShare = kButtonCaptionShare;
};

/// A button that takes `where` in its parent, with a caption child "label";
/// `onClick` runs on a tap.
Object* MakeButton(Engine& e, Object* parent, const std::string& name, const std::string& caption,
                   const layout::Region& where, std::function<void()> onClick, const ButtonStyle& style = {});

/// Share of an icon button's shorter side that its picture takes.
constexpr float kIconShare = 0.7f;

/// A button that takes `where` in its parent and shows the picture `icon`
/// (a child "icon", centred) with an empty caption child "label".
Object* MakeIconButton(Engine& e, Object* parent, const std::string& name, const std::string& icon,
                       const layout::Region& where, std::function<void()> onClick, const ButtonStyle& style = {});

} // namespace scene_kit
} // namespace ff
