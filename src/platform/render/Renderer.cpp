/*
 * Lists a renderer's shape, colour and picture path as fields, the path read-only and "none"
 * without a picture.
 */
#include "platform/render/Renderer.hpp"

#include "platform/system/Resources.hpp"

namespace ff {

void Renderer::Describe(FieldList& f) {
    f.Add("mesh", mesh);
    f.Add("color", material.color);
    f.AddReadOnly("mainTexture", [this] { return material.mainTexture ? material.mainTexture->path : std::string("none"); });
}

} // namespace ff
