#include "content/SceneKit.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"

namespace ff::scene_kit {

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
    Object* o = Node(e, parent, name, position, eulerDegrees, scale);
    auto* r = o->AddComponent<Renderer>();
    r->mesh = mesh;
    r->material.color = color;
    return o;
}

Object* MakeCanvas(Engine& e, const std::string& name, int sortOrder) {
    Object* o = e.CreateObject(name);
    o->AddComponent<ff::Canvas>()->sortOrder = sortOrder;
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Object* Box(Engine& e, Object* parent, const std::string& name, glm::vec2 topLeft, glm::vec2 size) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
    return o;
}

Object* Panel(Engine& e, Object* parent, const std::string& name, Color color) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    o->AddComponent<Image>()->color = color;
    return o;
}

Label* Text(Engine& e, Object* parent, const std::string& name, const std::string& text, float fontSize, Color color) {
    Object* o = e.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    auto* label = o->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

Object* MakeButton(Engine& e, Object* parent, const std::string& name, const std::string& caption, glm::vec2 topLeft,
               glm::vec2 size, std::function<void()> onClick, Color color) {
    Object* o = Box(e, parent, name, topLeft, size);
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = 24.0f;
    auto* button = o->AddComponent<ff::Button>();
    button->AddListener(std::move(onClick));
    Text(e, o, "label", caption, size.y * 0.45f);
    return o;
}

} // namespace ff::scene_kit
