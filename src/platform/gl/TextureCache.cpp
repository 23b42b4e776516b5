#include "platform/gl/TextureCache.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Log.hpp"
#include "platform/system/Resources.hpp"
#include "platform/gl/GlHeaders.hpp"
#include "platform/gl/PngFile.hpp"
#include "platform/render/MipChain.hpp"

namespace ff::gl {

namespace {

// A file's bytes mapped read-only: the driver copies the texels straight out
// of the page cache, with no buffer of ours to fill (and fault in) first.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                bytes_ = static_cast<const std::uint8_t*>(p);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (bytes_) ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const std::uint8_t* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

TextureCache::~TextureCache() {
    for (auto& [file, t] : byFile_)
        if (t.id) glDeleteTextures(1, &t.id);
}

const GpuTexture& TextureCache::Get(const Texture* texture) {
    if (!texture || texture->file.empty()) return none_;
    const std::string key = texture->file.string();
    if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
    GpuTexture gpu;
    // The build makes every level beside the picture; a picture without them
    // (one added by hand) has its levels made here, never by the driver,
    // which on a software renderer costs ten times as much.
    std::filesystem::path mips = texture->file;
    mips.replace_extension(".mips");
    const MappedFile mapped(mips);
    std::string why;
    std::optional<std::vector<MipLevelView>> levels = ViewMipFile(mapped.bytes(), mapped.size(), &why);
    // No levels file is usual (a picture added by hand); a damaged one is worth a line.
    if (!levels && mapped.size() > 0 && log_)
        log_->Write("facefold: mip levels " + mips.string() + " not used: " + why + "; the picture is decoded instead");
    std::vector<MipLevel> made;
    if (!levels) {
        if (const auto image = ReadPng(texture->file, log_)) {
            made = BuildMipChain(image->width, image->height, image->pixels.data());
            levels.emplace();
            for (const MipLevel& l : made) levels->push_back({l.width, l.height, l.pixels.data()});
        }
    }
    if (levels && !levels->empty()) {
        glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const MipLevelView& l = (*levels)[i];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         l.pixels);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels->size() - 1));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu.size = {levels->front().width, levels->front().height};
    }
    return byFile_.emplace(key, gpu).first->second;
}

} // namespace ff::gl
