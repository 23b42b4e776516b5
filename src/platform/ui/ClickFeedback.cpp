/*
 * Fetches the click feedback that an engine holds as an extension.
 */
#include "platform/ui/ClickFeedback.hpp"

#include "platform/scene/Engine.hpp"

namespace ff::ui {

ClickFeedback& ClicksOf(const Engine& engine) { return engine.Extension<ClickFeedback>(); }

} // namespace ff::ui
