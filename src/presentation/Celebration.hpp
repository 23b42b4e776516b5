#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// The motion of the match's end, on the result panel: for a victory the
/// stars "star1" to "star3" pop in one by one (each calls onStar, for its
/// sound), the trophy "winLogo" bounces and the confetti "confetti" drifts
/// down; for a defeat the "loseLogo" sinks a little, quietly, and stays
/// there. Within `length` seconds everything has settled (a victory's pieces
/// exactly where the scene laid them out) and nothing moves after, so a
/// still result draws nothing.
class Celebration final : public Component {
    FF_COMPONENT(Celebration)
public:
    /// Seconds until everything has settled.
    FF_FIELD(float, length) = 2.4f;
    /// Seconds between two stars, and from the start to the first.
    FF_FIELD(float, starGap) = 0.22f;
    /// Seconds since Play; past `length`: settled.
    FF_READ_ONLY(elapsed, elapsed_)
    /// Called as each star pops in.
    std::function<void()> onStar;

    /// Starts the victory's (`victory`) or the defeat's motion from its beginning.
    void Play(bool victory);

    void Update(double dt) override;

private:
    struct Piece {
        Object* object = nullptr;
        glm::vec2 size{0.0f};
        glm::vec2 at{0.0f};
    };
    Piece Find(const char* name) const;
    void Apply();

    bool victory_ = true;
    double elapsed_ = 1.0e9;
    int starsShown_ = 0;
    std::vector<Piece> stars_;
    Piece trophy_, confetti_, lose_;
    bool found_ = false;
};

} // namespace ff
