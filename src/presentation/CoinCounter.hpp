#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;

/// The number of a coin counter, animated: a new amount is counted up (or
/// down) to from the number shown, eased, over `countSeconds`, so that a gain
/// or a purchase is seen happening. It only shows: whoever owns the balance
/// tells it the amount (CountTo), and once a count ends the label shows
/// exactly the last amount it was told. A hold keeps the shown number while
/// coins are still on their way to it; the count starts at Release, or by
/// itself after `holdLimit` seconds, so a hold whose coins never arrive can
/// never leave a stale number on screen. Writes prefix + number into the
/// Label on its object, and only when the number shown changes.
class CoinCounter final : public Component {
    FF_COMPONENT(CoinCounter)
public:
    FF_FIELD(std::string, prefix) = "x";
    /// Seconds a count takes, whatever its size (typically 0.6).
    FF_FIELD(float, countSeconds) = 0.6f;
    /// Longest a hold lasts, seconds.
    FF_FIELD(float, holdLimit) = 3.0f;
    /// The number on the label now, and the amount it ends on, coins.
    FF_READ_ONLY(shown, shown_)
    FF_READ_ONLY(target, target_)

    /// Shows `amount` coins at once, with no count (the counter's first showing).
    void Show(std::int32_t amount);
    /// Counts from the number shown to `amount` coins over countSeconds (after
    /// the hold, if one is on). A new amount while counting counts on to it
    /// from where the count stands; the amount already aimed at changes nothing.
    void CountTo(std::int32_t amount);
    /// Keeps the number shown until Release (or holdLimit seconds), whatever CountTo says meanwhile.
    void Hold();
    /// Ends a hold: counts to the last amount told.
    void Release();

    bool held() const { return held_; }
    /// A count under way (a held one included).
    bool counting() const { return shown_ != target_; }
    std::int32_t shown() const { return shown_; }
    std::int32_t target() const { return target_; }

    void Update(double dt) override;

private:
    void Write();
    void BeginCount();

    std::int32_t shown_ = 0;
    std::int32_t target_ = 0;
    std::int32_t from_ = 0;
    double elapsed_ = 0.0;
    bool held_ = false;
    double heldFor_ = 0.0;
    bool written_ = false;
    std::int32_t writtenAmount_ = 0;
};

} // namespace ff
