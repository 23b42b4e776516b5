/*
 * Assembles scene objects from small builders, the larger ones resting on the smaller: Shape
 * starts from Node, MakeIconButton from MakeButton, and MakeButton from Box. New objects come from
 * the Engine, and the returned pointer lets the caller go on adjusting the object or its
 * component. Font and icon sizes of buttons are worked out once, during the build, so a parent
 * needs its final place before a button is put in it.
 */
#include "content/SceneKit.hpp"

#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ClickFeedback.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/system/Resources.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"
#include "settings/options.hpp"

namespace ff::scene_kit {

// Hands its argument back, as Bold and Aligned do, so that it can wrap a builder call in one
// expression. The pointer must not be null.
Object* Hidden(Object* o) {
    o->SetActive(false);
    return o;
}

Label* Bold(Label* label) {
    label->bold = true;
    return label;
}

Label* Aligned(Label* label, TextAlign align) {
    label->alignment = align;
    return label;
}

Object* Node(Engine& e, Object* parent, const std::string& name, glm::vec3 position, glm::vec3 eulerDegrees,
             glm::vec3 scale) {
    Object* o = e.CreateObject(name, parent);
    o->localPosition = position;
    o->SetLocalEulerAngles(eulerDegrees);
    o->localScale = scale;
    return o;
}

Object* Shape(Engine& e, Object* parent, const std::string& name, MeshKind mesh, Color color, glm::vec3 position,
              glm::vec3 scale, glm::vec3 eulerDegrees) {
    // Node takes the angles before the scale, Shape the scale before the angles. Both are
    // glm::vec3, so swapped arguments would still compile.
    Object* o = Node(e, parent, name, position, eulerDegrees, scale);
    auto* r = o->AddComponent<Renderer>();
    r->mesh = mesh;
    r->material.color = color;
    return o;
}

void SoundEveryClick(Engine& e) {
    // Static, because the callback below runs long after this function returns and uses the clip
    // without capturing it.
    static const AudioClip kClick{"click"};
    ui::ClicksOf(e).play = [] { options::PlayClip(&kClick); };
}

Object* MakeCanvas(Engine& e, const std::string& name, int sortOrder) {
    Object* o = e.CreateObject(name);
    o->AddComponent<ff::Canvas>()->sortOrder = sortOrder;
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Object* Box(Engine& e, Object* parent, const std::string& name, const layout::Region& where) {
    Object* o = e.CreateObject(name, parent);
    layout::Apply(*o->AddComponent<RectTransform>(), where);
    return o;
}

Object* Panel(Engine& e, Object* parent, const std::string& name, Color color) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Image>()->color = color;
    return o;
}

// Returns the label rather than its object, so that the result can go straight into Bold or
// Aligned.
Label* Text(Engine& e, Object* parent, const std::string& name, const std::string& text, float fontSize, Color color) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    auto* label = o->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

Label* TextAt(Engine& e, Object* parent, const std::string& name, const layout::Region& where, const std::string& text,
              float fontSize, Color color) {
    Object* o = Box(e, parent, name, where);
    auto* label = o->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

Image* Picture(Engine& e, Object* parent, const std::string& name, const std::string& path,
               const layout::Region& where) {
    Object* o = Box(e, parent, name, where);
    auto* image = o->AddComponent<Image>();
    image->sprite = e.resources().LoadTexture(path);
    image->preserveAspect = true;
    // An icon lies over its button, and would otherwise take the taps meant for it.
    image->raycastTarget = false;
    return image;
}

Object* MakeButton(Engine& e, Object* parent, const std::string& name, const std::string& caption,
                   const layout::Region& where, std::function<void()> onClick, const ButtonStyle& style) {
    Object* o = Box(e, parent, name, where);
    auto* image = o->AddComponent<Image>();
    image->color = style.color;
    image->cornerRadius = style.cornerRadius;
    auto* button = o->AddComponent<ff::Button>();
    button->AddListener(std::move(onClick));
    // Font sizes are canvas units, fixed at build time, so a button that
    // stretches with its parent takes its caption from the reference canvas.
    const float height =
        ui_layout::CanvasRect(*o, {ui_layout::kReferenceWidth, ui_layout::kReferenceHeight}).size().y;
    // With the default share of 0.45, a button 100 units high gets a caption of size 45.
    Text(e, o, "label", caption, height * style.captionShare);
    return o;
}

Object* MakeIconButton(Engine& e, Object* parent, const std::string& name, const std::string& icon,
                       const layout::Region& where, std::function<void()> onClick, const ButtonStyle& style) {
    // The empty caption still creates the "label" child, ahead of "icon" among the button's
    // children.
    Object* o = MakeButton(e, parent, name, "", where, std::move(onClick), style);
    const glm::vec2 size =
        ui_layout::CanvasRect(*o, {ui_layout::kReferenceWidth, ui_layout::kReferenceHeight}).size();
    // The shorter side sets the size, so the square fits both ways: a 200 x 120 button gets an
    // icon of 120 * 0.7 = 84 units.
    const float side = std::min(size.x, size.y) * kIconShare;
    Picture(e, o, "icon", icon, layout::Pin(layout::Anchor::Centre, {side, side}));
    return o;
}

} // namespace ff::scene_kit
