#pragma once
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/UiDrawList.hpp"

namespace ff {
class Log;
class Texture;
}

namespace ff::gl {

/// A picture uploaded to the GPU.
struct GpuTexture {
    unsigned id = 0; // 0 when the picture could not be loaded
    glm::ivec2 size{0};
};

/// GPU copies of the game's pictures, keyed by file; each file is read once
/// (a missing or broken one is remembered as missing, a broken one with a
/// line in the log naming it and why). Needs a current GL context for its
/// whole life.
class TextureCache final : public UiPictures {
public:
    /// Problems go to `log` when given; it must outlive the cache.
    explicit TextureCache(Log* log = nullptr) : log_(log) {}
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The uploaded picture of `texture` (id 0 when it is null or unreadable).
    const GpuTexture& Get(const Texture* texture);
    /// The picture's size in pixels (0 × 0 when it is unreadable); loads it.
    glm::ivec2 SizeOf(const Texture& texture) override { return Get(&texture).size; }

private:
    Log* log_ = nullptr;
    std::map<std::string, GpuTexture> byFile_;
    GpuTexture none_;
};

} // namespace ff::gl
