/*
 * Finds pictures and texts under one root folder, keeping a handle for each picture found but
 * reading text files anew on each call.
 */
#include "platform/Resources.hpp"

#include <fstream>
#include <sstream>

namespace ff {

// Frees every Texture handed out so far, so callers must load their pictures again; texts
// registered in memory stay.
void Resources::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    textures_.clear();
}

const Texture* Resources::LoadTexture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    std::error_code ec;
    const auto file = root_ / (path + ".png");
    // A miss is not remembered, so a file added later is found.
    if (root_.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->path = path;
    texture->file = file;
    return (textures_[path] = std::move(texture)).get();
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    if (root_.empty()) return std::nullopt;
    // The first match wins: "a" tries a.xml, a.txt, then plain a.
    for (const char* ext : {".xml", ".txt", ""}) {
        const auto file = root_ / (path + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    return std::nullopt;
}

} // namespace ff
