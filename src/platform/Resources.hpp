#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ff {

/// A picture known by its resource path ("chars/default/Materials/3"). The
/// pixels are the renderer's business; the game only passes the handle on.
class Texture {
public:
    std::string path;
    std::filesystem::path file;
};

/// Resources shipped with the game, looked up by path without extension under
/// the assets folder: pictures (.png) and texts (.xml, .txt).
class Resources {
public:
    explicit Resources(std::filesystem::path root = {}) : root_(std::move(root)) {}
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    /// The picture at `path`, or nullptr when no such file ships. Handles are
    /// shared and live as long as the Resources.
    const Texture* LoadTexture(const std::string& path);
    /// The text resource at `path`, or nothing when it does not exist.
    std::optional<std::string> LoadText(const std::string& path) const;
    /// Registers an in-memory text under `path` (tests); it shadows any file.
    void SetText(const std::string& path, std::string content) { texts_[path] = std::move(content); }

private:
    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::map<std::string, std::string> texts_;
};

} // namespace ff
