/*
 * Resolves resource paths against an ordered list of root folders and caches one Texture per path.
 * A change of roots runs Relocate, which rewrites the file in each cached Texture and leaves the
 * pointers handed out valid. A path under a folder in later_ whose file is not found gets a
 * Texture with an empty file and a call to onWanted, so that LookAgain can fill it in afterwards.
 */
#include "platform/system/Resources.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ff {

void Resources::SetRoot(std::filesystem::path root) {
    roots_.clear();
    if (!root.empty()) roots_.push_back(std::move(root));
    Relocate();
}

void Resources::AddRoot(std::filesystem::path root) {
    if (!root.empty()) roots_.push_back(std::move(root));
    Relocate();
}

void Resources::Relocate() {
    // Images and materials hold these handles: only the file behind each changes.
    for (auto& [path, texture] : textures_) texture->file = FindFile(path, ".png").value_or(std::filesystem::path{});
}

std::optional<std::filesystem::path> Resources::FindFile(const std::string& path, const char* ext) const {
    for (const auto& root : roots_) {
        // The error_code overload makes an absent or unreadable path count as not found instead of
        // throwing.
        std::error_code ec;
        auto file = root / (path + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

const Texture* Resources::LoadTexture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) {
        // A cached entry can lose its file when the roots change; it then counts as absent unless
        // a later folder covers it.
        if (!it->second->file.empty()) return it->second.get();
        const std::string* later = LaterFolderOf(path);
        if (later == nullptr) return nullptr;
        Want(*later);
        return it->second.get();
    }
    const auto file = FindFile(path, ".png");
    const std::string* later = file ? nullptr : LaterFolderOf(path);
    if (!file && later == nullptr) return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->path = path;
    if (file) texture->file = *file;
    const Texture* handed = (textures_[path] = std::move(texture)).get();
    // Comes after the Texture is stored, so a handler that calls LookAgain at once already finds
    // it in textures_.
    if (later != nullptr) Want(*later);
    return handed;
}

void Resources::ExpectLater(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && std::find(later_.begin(), later_.end(), folder) == later_.end())
        later_.push_back(std::move(folder));
}

void Resources::Want(const std::string& folder) {
    if (onWanted && std::find(later_.begin(), later_.end(), folder) != later_.end()) onWanted(folder);
}

bool Resources::Coming() const {
    return onTheWay && std::any_of(later_.begin(), later_.end(), [this](const std::string& f) { return onTheWay(f); });
}

const std::string* Resources::LaterFolderOf(const std::string& path) const {
    // The slash after the prefix must match too: "chars/1" covers "chars/1/3" but not "chars/10".
    for (const std::string& folder : later_)
        if (path == folder ||
            (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/'))
            return &folder;
    return nullptr;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    // Each extension is tried in all roots before the next one, so an .xml in the last root beats
    // a .txt in the first.
    for (const char* ext : {".xml", ".txt", ""}) {
        const auto file = FindFile(path, ext);
        if (!file) continue;
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    return std::nullopt;
}

std::string FieldText(const Texture& texture) { return texture.path; }

} // namespace ff
