#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ff {

/// A picture known by its resource path ("chars/default/Materials/3"). The
/// pixels are the renderer's business; the game only passes the handle on.
class Texture {
public:
    std::string path;
    /// The file found for `path` under the current search folders; empty
    /// while none holds it (the renderer then draws no picture).
    std::filesystem::path file;
};

/// How a picture field prints for the driver: its resource path.
std::string FieldText(const Texture& texture);

/// Resources shipped with the game, looked up by path without extension under
/// the asset folders: pictures (.png) and texts (.xml, .txt). The folders are
/// searched in order: the shipped assets first, then those made by the build
/// (the portraits).
class Resources {
public:
    explicit Resources(std::filesystem::path root = {}) {
        if (!root.empty()) roots_.push_back(std::move(root));
    }
    /// Replaces the search folders by `root` alone. Pictures already handed
    /// out keep their handles; each now shows the file found under the new
    /// folders (or none).
    void SetRoot(std::filesystem::path root);
    /// Adds a folder searched after the others; handed-out pictures stay
    /// valid and are looked up again, as for SetRoot.
    void AddRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    /// Looks for the file of every handed-out picture again under the same
    /// folders, whose contents have changed (a package has arrived).
    void LookAgain() { Relocate(); }

    /// The picture at `path`, or nullptr when no such file ships. Handles are
    /// shared, one per path, and live as long as the Resources, whatever the
    /// later changes of folders. A picture under a folder that comes later
    /// (ExpectLater) is handed out before it is here, empty until it comes,
    /// and its folder is wanted (Want).
    const Texture* LoadTexture(const std::string& path);

    /// Marks `folder` (a resource path such as "chars/1", or a single
    /// picture's, "ui/trophy") as one whose files come after start, when
    /// first wanted: the browser fetches such a folder in a package of its
    /// own. The folders are looked through again (LookAgain) once it has come.
    void ExpectLater(std::string folder);
    /// Says that the pictures under `folder` will soon be shown (a board just
    /// chosen), so that a folder that comes later is asked for now: tells
    /// `onWanted`, at every call (whoever brings folders keeps track of what
    /// is on its way); nothing for any other folder.
    void Want(const std::string& folder);
    /// Asked to bring a folder marked with ExpectLater.
    std::function<void(const std::string& folder)> onWanted;
    /// Whether some folder marked with ExpectLater is on its way now (asked
    /// for, or about to be, and neither come nor given up): a match waits
    /// for its pictures rather than showing blank cards. False when nothing
    /// tells (`onTheWay` unset).
    bool Coming() const;
    /// Tells whether the folder marked with ExpectLater is on its way.
    std::function<bool(const std::string& folder)> onTheWay;
    /// The text resource at `path`, or nothing when it does not exist.
    std::optional<std::string> LoadText(const std::string& path) const;
    /// Registers an in-memory text under `path` (tests); it shadows any file.
    void SetText(const std::string& path, std::string content) { texts_[path] = std::move(content); }

private:
    std::optional<std::filesystem::path> FindFile(const std::string& path, const char* ext) const;
    /// Finds the file of every handed-out picture again after a change of folders.
    void Relocate();

    /// The folder marked with ExpectLater that holds `path` (or is it), or nullptr.
    const std::string* LaterFolderOf(const std::string& path) const;

    std::vector<std::filesystem::path> roots_;
    std::vector<std::string> later_; // folders that come after start
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::map<std::string, std::string> texts_;
};

} // namespace ff
