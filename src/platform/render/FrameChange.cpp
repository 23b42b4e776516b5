/*
 * Captures what the 3D scene would show as a plain value and decides from it whether to draw and
 * how long to sleep. CaptureScene walks the object tree into a SceneView; Differs compares that
 * and the UI list with the copies MarkShown kept. SecondsToWait, called after each tick, counts
 * quiet ticks in state it shares with WokeUp, and asks the scheduler for a delay once enough have
 * passed.
 */
#include "platform/render/FrameChange.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include <glm/vec4.hpp>

#include "platform/render/Camera.hpp"
#include "platform/render/CameraMath.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/scene/EngineInternal.hpp"

namespace ff {

namespace {

// A due time this close counts as now: sleeping less than a millisecond
// would wake late anyway.
constexpr double kDueNow = 1e-3;

// Whether the shape's unit box (every mesh fits in ±0.5, a little slack for
// the cylinder's and sphere's tessellation) lies wholly outside one clip plane.
bool OutsideView(const glm::mat4& clipFromModel) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 p = clipFromModel * glm::vec4((corner & 1) ? 0.55f : -0.55f, (corner & 2) ? 0.55f : -0.55f,
                                                      (corner & 4) ? 0.55f : -0.55f, 1.0f);
        // Comparing with w instead of dividing by it keeps the test valid for corners behind the
        // eye, where w is negative. A box outside no single plane counts as visible even if it
        // misses the view.
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

void Collect(const Object& o, const glm::mat4& viewProjection, std::vector<SceneItem>& out) {
    // Returning here drops the whole subtree, while a disabled renderer below hides only its own
    // shape.
    if (!o.activeSelf() || o.destroyed()) return;
    if (const auto* r = o.GetComponent<Renderer>(); r && r->enabled()) {
        const glm::mat4 model = o.localToWorld();
        out.push_back({model, r->mesh, r->material.color, r->material.mainTexture, !OutsideView(viewProjection * model)});
    }
    for (const auto& child : o.children()) Collect(*child, viewProjection, out);
}

} // namespace

bool SceneView::AnyVisible() const {
    return std::any_of(items.begin(), items.end(), [](const SceneItem& i) { return i.visible; });
}

SceneView CaptureScene(const Engine& engine, glm::ivec2 viewport) {
    SceneView view;
    view.viewport = viewport;
    const Camera* camera = MainCamera(engine);
    if (!camera) return view;
    const Object& eye = *camera->gameObject();
    view.hasCamera = true;
    view.background = camera->background;
    view.eye = eye.position();
    view.forward = eye.forward();
    // A viewport of zero height must not divide by zero.
    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(std::max(viewport.y, 1));
    view.viewProjection = ProjectionMatrix(*camera, aspect) * ViewMatrix(eye);
    for (const Object* root : engine.Roots()) Collect(*root, view.viewProjection, view.items);
    return view;
}

bool FrameChange::Differs(const UiDrawList& ui, const SceneView& scene) const {
    return !shown_ || !(scene == scene_) || !(ui == ui_);
}

void FrameChange::MarkShown(const UiDrawList& ui, const SceneView& scene) {
    ui_ = ui;
    scene_ = scene;
    shown_ = true;
}

double FrameChange::SecondsToWait(const Engine& engine, bool drew, bool input) {
    // The exchange comes first so that the flag is cleared whatever this tick did.
    const bool wakeUpsOwn = std::exchange(woken_, false) && drew && !input;
    if (input || (drew && !wakeUpsOwn)) quietTicks_ = 0;
    else if (drew) quietTicks_ = kSettleTicks - kWakeTicks + 1;
    else ++quietTicks_;
    if (quietTicks_ < kSettleTicks) return 0.0;
    const double due = EngineInternal::scheduler(engine).SecondsUntilNextDue();
    return due < kDueNow ? 0.0 : due;
}

} // namespace ff
