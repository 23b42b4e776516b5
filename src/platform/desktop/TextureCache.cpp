/*
 * Loads each picture file into a GL texture on first request and keeps it, keyed by path, until
 * the cache is destroyed. Levels come from a file beside the picture or are built from its pixels,
 * then go up one by one. Both loading and destruction need the GL context current.
 */
#include "platform/desktop/TextureCache.hpp"

#include "platform/system/Resources.hpp"
#include "platform/desktop/GlHeaders.hpp"
#include "platform/desktop/PngFile.hpp"
#include "platform/render/MipChain.hpp"

namespace ff::desktop {

TextureCache::~TextureCache() {
    for (auto& [file, t] : byFile_)
        if (t.id) glDeleteTextures(1, &t.id);
}

const GpuTexture& TextureCache::Get(const Texture* texture) {
    if (!texture || texture->file.empty()) return none_;
    const std::string key = texture->file.string();
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    // Stored even when loading fails, so a missing or damaged picture is not read again at every
    // draw.
    GpuTexture gpu;
    // The build makes every level beside the picture; a picture without them
    // (one added by hand) has its levels made here, never by the driver,
    // which on a software renderer costs ten times as much.
    std::filesystem::path mips = texture->file;
    // For card.png this looks for card.mips in the same folder.
    mips.replace_extension(".mips");
    std::optional<std::vector<MipLevel>> levels = ReadMipFile(mips);
    if (!levels) {
        if (const auto image = ReadPng(texture->file)) levels = BuildMipChain(image->width, image->height, image->pixels.data());
    }
    if (levels && !levels->empty()) {
        glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const MipLevel& l = (*levels)[i];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         l.pixels.data());
        }
        // Tells GL where the chain ends: 5 levels give a maximum of 4. Without it a chain that
        // stops early would leave the texture incomplete for mipmapped sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels->size() - 1));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu.size = {levels->front().width, levels->front().height};
    }
    return byFile_.emplace(key, gpu).first->second;
}

} // namespace ff::desktop
