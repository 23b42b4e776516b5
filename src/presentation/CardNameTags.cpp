/*
 * Keeps flat name tags lying over the cards of a 3D board by projecting each card's plate to the
 * screen every frame. One pass builds the camera's matrices once, then pairs each child tag with
 * the card whose name is "ficha" plus the tag's own, decides whether it can be read, and writes
 * the tag's position, width and text. The flag left by the previous pass lets idle frames return
 * early.
 */
#include "presentation/CardNameTags.hpp"

#include <algorithm>

#include "platform/render/Camera.hpp"
#include "platform/render/CameraMath.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/fichaAtributos.hpp"
#include "presentation/fichaMover.hpp"

namespace ff {

void CardNameTags::Update(double) { Place(); }

void CardNameTags::Place() {
    Engine& e = engine();
    Object* self = gameObject();
    Camera* camera = MainCamera(e);
    const glm::vec2 screen = e.screenSize;
    const bool ready = shown && cards && camera && screen.x > 0.0f && screen.y > 0.0f;
    // Hidden and nothing to show: the frame has no work here.
    if (!ready && !anyShown_) return;
    // When the tags stop being ready, one more pass still runs: no card is looked up, so each tag
    // is switched off and the flag stays false for the next frame.
    anyShown_ = false;
    glm::mat4 viewProjection(1.0f);
    glm::vec3 eye(0.0f);
    if (ready) {
        viewProjection = ProjectionMatrix(*camera, screen.x / screen.y) * ViewMatrix(*camera->gameObject());
        eye = camera->gameObject()->position();
    }
    const float toCanvas = 1.0f / ui_layout::Scale(screen);
    // Tags are placed from the holder's top-left corner, which sits at the
    // safe area's corner, not the screen's, on a screen that is not 16:9.
    const glm::vec2 origin = ready ? ui_layout::CanvasRect(*self, screen).min : glm::vec2(0.0f);
    for (const auto& child : self->children()) {
        Object* tag = child.get();
        Object* card = ready ? cards->FindChild("ficha" + tag->name()) : nullptr;
        const fichaMover* mover = card ? card->GetComponent<fichaMover>() : nullptr;
        // The identity only keeps the maths below defined when there is no card; such a tag is
        // hidden anyway.
        const glm::mat4 world = card ? card->localToWorld() : glm::mat4(1.0f);
        // A card shows its picture along its own -z: seen from behind, or
        // folded, or moving, it has no name to read.
        const glm::vec3 facing = glm::normalize(glm::vec3(world * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
        const glm::vec3 plate = glm::vec3(world * glm::vec4(0.0f, plateY, 0.0f, 1.0f));
        bool visible = card && (!mover || (!mover->isClosed && !mover->enMovimiento())) &&
                       glm::dot(facing, eye - plate) > 0.0f;
        std::optional<glm::vec2> at, left, right;
        if (visible) {
            at = WorldToScreen(plate, viewProjection, screen);
            left = WorldToScreen(glm::vec3(world * glm::vec4(-0.5f, plateY, 0.0f, 1.0f)), viewProjection, screen);
            right = WorldToScreen(glm::vec3(world * glm::vec4(0.5f, plateY, 0.0f, 1.0f)), viewProjection, screen);
            // All three points must project, since the width and position below dereference them
            // unchecked.
            visible = at && left && right;
        }
        if (tag->activeSelf() != visible) tag->SetActive(visible);
        if (!visible) continue;
        anyShown_ = true;
        if (auto* rect = tag->GetComponent<RectTransform>()) {
            // The full distance between the plate's ends, not just its x part, so a tilted card
            // keeps its width. At a scale of 2, 300 pixels give 150 units; 100 give 50, raised to
            // 96 by default.
            const float cardWidth = glm::length(*right - *left) * toCanvas;
            rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
            rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = *at * toCanvas - origin;
            rect->sizeDelta.x = std::clamp(cardWidth, minWidth, maxWidth);
        }
        if (Object* name = tag->FindChild("name"))
            if (auto* label = name->GetComponent<Label>()) {
                const auto* record = card->GetComponent<fichaAtributos>();
                if (record && label->text != record->nombre) label->text = record->nombre;
            }
    }
}

} // namespace ff
