#include "platform/desktop/TextureCache.hpp"

#include "platform/system/Resources.hpp"
#include "platform/desktop/GlHeaders.hpp"
#include "platform/desktop/PngFile.hpp"

namespace ff::desktop {

TextureCache::~TextureCache() {
    for (auto& [file, t] : byFile_)
        if (t.id) glDeleteTextures(1, &t.id);
}

const GpuTexture& TextureCache::Get(const Texture* texture) {
    if (!texture || texture->file.empty()) return none_;
    const std::string key = texture->file.string();
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    GpuTexture gpu;
    if (const auto image = ReadPng(texture->file)) {
        glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu.size = {image->width, image->height};
    }
    return byFile_.emplace(key, gpu).first->second;
}

} // namespace ff::desktop
