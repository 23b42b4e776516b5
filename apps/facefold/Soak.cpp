#include "Soak.hpp"

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define FACEFOLD_SOAK_CRASH_SCRIPT 1
#endif

#include "ScriptDriver.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/scene/EngineInternal.hpp"
#include "platform/scene/Fields.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/ui/UiLayout.hpp"
#include "presentation/TouchCamera.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The first session's clock: 2026-01-01T00:00:00Z; each session starts on a
// day of the year after it.
constexpr std::int64_t kFirstDay = 1767225600;

/// The soak's one source of chance (splitmix64): the same seed gives the same
/// draws on every toolchain, unlike the standard distributions.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// A whole number from lo to hi, both included.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    /// A real in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    bool Chance(double p) { return Unit() < p; }

private:
    std::uint64_t state_;
};

// --- a crash while a session runs leaves its script behind --------------------

#ifdef FACEFOLD_SOAK_CRASH_SCRIPT
const std::string* gLiveJournal = nullptr; // the running session's script so far
char gCrashScript[4096] = {};

extern "C" void WriteScriptOnCrash(int signal) {
    if (gLiveJournal && gCrashScript[0]) {
        const int fd = ::open(gCrashScript, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, gLiveJournal->data(), gLiveJournal->size());
            ::close(fd);
        }
        const char told[] = "soak: the game crashed; replay: facefold --script ";
        [[maybe_unused]] auto a = ::write(2, told, sizeof told - 1);
        [[maybe_unused]] auto b = ::write(2, gCrashScript, std::strlen(gCrashScript));
        [[maybe_unused]] auto c = ::write(2, "\n", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

// --- what the soak looks at after every step ------------------------------------

/// The state that the invariants compare from one step to the next.
struct Observed {
    std::string scene;
    SoakCounters counters;
    bool pending = false; // a timed call or sequence wait is pending
    // The controls that answer taps now; whether a finger reaches each one
    // (nothing in front of it) is asked only when it matters, as hit tests
    // are what a step costs most.
    std::vector<Object*> controls;
    std::vector<std::string> panels; // top-level panels active now
};

bool IsPanelName(const std::string& name) { return name.rfind("panel", 0) == 0; }

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string Seconds(long long frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(frames) * kFrame);
    return text;
}

std::string Point(glm::vec2 p) { return Number(p.x) + "," + Number(p.y); }

std::string Instant(std::int64_t utc) {
    std::string text = date_time_text::Format(utc);
    if (const auto blank = text.find(' '); blank != std::string::npos) text[blank] = 'T';
    return text + "Z";
}

// A line of the session: a command of the driver's table that the soak may
// draw, written as the table writes it.
std::string Step(std::string_view command, const std::vector<std::string>& words = {}) {
    const auto commands = ScriptCommands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                     [&](const ScriptCommand& c) { return c.name == command; });
    if (found == commands.end() || !found->soakDraws)
        throw std::logic_error("the soak draws only the driver commands marked for it, not " + std::string(command));
    return ScriptLine(command, words);
}

std::string PrefsListing(const PreferenceStore& store) {
    std::string listing;
    for (const auto& e : store.Entries())
        listing += e.key + '=' + (e.isText ? "\"" + e.textValue + "\"" : std::to_string(e.intValue)) + '\n';
    return listing;
}

class Session {
public:
    Session(std::uint64_t seed, const SoakOptions& options, SoakFigures& figures)
        : draws_(seed), options_(options), figures_(figures), driver_(store_, out_, err_) {
        // The touch cameras' lock is kept for the whole process; a script
        // replayed alone starts with it open, so every session does too.
        TouchCamera::ReiniciarBloqueo();
        Line("# facefold --soak session " + std::to_string(seed));
    }
    ~Session() {
#ifdef FACEFOLD_SOAK_CRASH_SCRIPT
        if (gLiveJournal == &text_) gLiveJournal = nullptr;
#endif
    }

    SoakSession Run() {
#ifdef FACEFOLD_SOAK_CRASH_SCRIPT
        gLiveJournal = &text_;
#endif
        const std::int64_t start = kFirstDay + static_cast<std::int64_t>(draws_.Int(0, 364)) * 86400 + draws_.Int(0, 86399);
        if (Run({Step("seed", {std::to_string(draws_.Int(0, 1 << 30))}), Step("now", {Instant(start)}), Step("start")})) {
            Observed before = Observe();
            for (int step = 0; step < options_.stepsPerSession && matches_ < options_.matchesPerSession; ++step) {
                const std::string kind = NextStep(before);
                ++figures_.events;
                ++figures_.eventsByKind[kind];
                if (!Run(lines_)) break;
                Observed after = Observe();
                if (!Check(kind, before, after)) break;
                before = std::move(after);
            }
        }
        SoakSession result;
        result.journal = journal_;
        result.failure = failure_;
        result.expectations = expectations_;
        result.prefs = PrefsListing(store_);
        return result;
    }

private:
    // --- running lines -------------------------------------------------------
    void Line(const std::string& line) {
        journal_.push_back(line);
        text_ += line;
        text_ += '\n';
    }

    bool Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            Line(line);
            err_.str("");
            const int code = driver_.RunLine(line, static_cast<int>(journal_.size()));
            if (code != 0) {
                std::string why = err_.str();
                while (!why.empty() && why.back() == '\n') why.pop_back();
                failure_ = "`" + line + "` ended with exit " + std::to_string(code) + ": " + why;
                return false;
            }
        }
        return true;
    }

    // --- observing -------------------------------------------------------------
    Observed Observe() {
        Engine& e = driver_.engine();
        Observed o;
        o.scene = e.activeSceneName();
        SoakCounters& c = o.counters;
        c.coins = store_.GetInt(pref_keys::kCoins);
        c.history = store_.GetInt(pref_keys::kHistoryCoins);
        c.gamesDone = store_.GetInt(pref_keys::kGamesDone);
        c.gamesWon = store_.GetInt(pref_keys::kGamesWon);
        c.twoPlayerGames = store_.GetInt(pref_keys::kGames2PPlayed);
        c.players = store_.GetInt(pref_keys::kPlayers);
        if (Object* holder = e.FindWithTag("UIController"))
            if (const auto* screen = holder->GetComponent<ControlInterfaz>()) {
                const Object* result = screen->panelGameResult.get();
                c.resultUp = result && result->activeInHierarchy();
                c.coinsOnHold = screen->coinsOnHold;
            }
        if (ScriptHost* host = driver_.scriptHost()) c.video = host->playingVideo();
        o.pending = std::isfinite(EngineInternal::scheduler(e).SecondsUntilNextDue());

        e.ForEachObject([&](Object& obj) {
            if (obj.destroyed() || !obj.activeSelf()) return;
            if (obj.GetComponent<Button>() && ui::IsInteractable(obj)) o.controls.push_back(&obj);
            if (IsPanelName(obj.name()) && obj.activeInHierarchy()) {
                bool topLevel = true;
                for (const Object* up = obj.parent(); up && topLevel; up = up->parent()) topLevel = !IsPanelName(up->name());
                if (topLevel) o.panels.push_back(obj.name());
            }
        });
        figures_.screens.insert(o.scene);
        for (const auto& panel : o.panels) figures_.screens.insert(o.scene + "/" + panel);
        return o;
    }

    // --- drawing the next step -------------------------------------------------
    // Fills lines_ with the step's driver lines and returns its kind.
    std::string NextStep(const Observed& now) {
        lines_.clear();
        if (!now.counters.video.empty() && draws_.Chance(0.25)) {
            lines_.push_back(Step("host-video", {draws_.Chance(0.75) ? "watched" : "closed"}));
            return "host-video";
        }
        const int roll = draws_.Int(1, 1000);
        if (roll <= 600 && Tap(now)) return "tap";
        if (roll <= 840) return Wait();
        if (roll <= 880) {
            lines_.push_back(Step("back"));
            return "back";
        }
        if (roll <= 920) return Gesture(1);
        if (roll <= 945) return Gesture(2);
        if (roll <= 985) return Host();
        return TimeJump();
    }

    // The rule a finger follows: the control answers taps, and a tap at its
    // centre reaches it and nothing in front of it.
    bool Reachable(Object& control) {
        const Engine& e = driver_.engine();
        return ui::TapTarget(e, ui_layout::ScreenRect(control, e.screenSize).centre()) == &control;
    }

    // A tap on one of the controls a finger reaches now; false when there is
    // none. Controls tapped seldom so far are favoured, so that a screen's
    // rarer controls (a second player count, a board arrow) come up within a
    // few sessions rather than by chance alone. Drawn among all the
    // interactable controls, and drawn again without one that something
    // covers: the same odds as drawing among the reachable ones alone.
    bool Tap(const Observed& now) {
        std::vector<Object*> pool = now.controls;
        std::vector<double> weights;
        for (Object* c : pool) {
            const auto seen = tapsSeen_.find(c->Path());
            weights.push_back(1.0 + 3.0 / (1.0 + static_cast<double>(seen == tapsSeen_.end() ? 0 : seen->second)));
        }
        while (!pool.empty()) {
            double total = 0.0;
            for (double w : weights) total += w;
            double at = draws_.Unit() * total;
            std::size_t pick = 0;
            while (pick + 1 < weights.size() && at >= weights[pick]) at -= weights[pick++];
            Object& control = *pool[pick];
            if (Reachable(control)) {
                const Engine& e = driver_.engine();
                const std::string path = control.Path();
                ++tapsSeen_[path];
                // A path that the driver resolves to another object (a twin
                // sibling's) gives way to the point itself.
                lines_.push_back(Step("tap", {e.FindPath(path) == &control
                                                  ? path
                                                  : Point(ui_layout::ScreenRect(control, e.screenSize).centre())}));
                return true;
            }
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
            weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        return false;
    }

    // Mostly a few frames, sometimes a second or two, now and then long
    // enough for the computer to think and the camera to travel.
    std::string Wait() {
        const int roll = draws_.Int(1, 100);
        long long frames = 0;
        if (roll <= 75) frames = draws_.Int(1, 12);
        else if (roll <= 95) frames = draws_.Int(15, 150);
        else frames = draws_.Int(150, 480);
        lines_.push_back(Step("wait", {Seconds(frames)}));
        return "wait";
    }

    // The clock jumps hours ahead, without frames: chests and the rating
    // prompt come due.
    std::string TimeJump() {
        const std::int64_t utc = driver_.engine().time().UtcNow() + static_cast<std::int64_t>(draws_.Int(1, 30)) * 3600;
        lines_.push_back(Step("now", {Instant(utc)}));
        return "time-jump";
    }

    // A drag with one finger or a pinch with two: a press, a few moves a
    // couple of frames apart, the release.
    std::string Gesture(int fingers) {
        const glm::vec2 screen = driver_.engine().screenSize;
        auto somewhere = [&] {
            return glm::vec2{static_cast<float>(draws_.Int(0, static_cast<int>(screen.x) - 1)),
                             static_cast<float>(draws_.Int(0, static_cast<int>(screen.y) - 1))};
        };
        std::vector<glm::vec2> at;
        at.reserve(static_cast<std::size_t>(fingers));
        for (int f = 0; f < fingers; ++f) at.push_back(somewhere());
        std::vector<glm::vec2> step;
        step.reserve(static_cast<std::size_t>(fingers));
        for (int f = 0; f < fingers; ++f)
            step.push_back({static_cast<float>(draws_.Int(-60, 60)), static_cast<float>(draws_.Int(-60, 60))});
        const int moves = draws_.Int(1, 8);
        for (int m = 0; m <= moves; ++m) {
            std::vector<std::string> points;
            for (int f = 0; f < fingers; ++f) {
                points.push_back(Point(at[static_cast<std::size_t>(f)]));
                at[static_cast<std::size_t>(f)] += step[static_cast<std::size_t>(f)];
            }
            lines_.push_back(Step("touch", points));
            lines_.push_back(Step("wait", {Seconds(draws_.Int(1, 3))}));
        }
        lines_.push_back(Step("release"));
        lines_.push_back(Step("wait", {Seconds(1)}));
        return fingers == 1 ? "drag" : "pinch";
    }

    // The publisher answers its questions (from now on), or a message comes
    // back to an object that asked the host something.
    std::string Host() {
        static const char* const kValues[] = {"-1", "0", "1", "player@example.org", "https://example.org/page", ""};
        const std::string value = kValues[draws_.Int(0, static_cast<int>(std::size(kValues)) - 1)];
        std::vector<const ScriptHost::CallRecord*> asked;
        if (ScriptHost* host = driver_.scriptHost())
            for (const auto& call : host->calls())
                if (call.args.size() >= 2) asked.push_back(&call);
        if (!asked.empty() && draws_.Chance(0.5)) {
            const auto& call = *asked[static_cast<std::size_t>(draws_.Int(0, static_cast<int>(asked.size()) - 1))];
            lines_.push_back(Step("host-send", {ScriptWord(call.args[0]), ScriptWord(call.args[1]), ScriptWord(value)}));
            return "host-send";
        }
        static const char* const kQuestions[] = {"SetEmail", "SetMoreGame", "SetPolicy"};
        const std::string method = asked.empty() || draws_.Chance(0.5)
                                       ? kQuestions[draws_.Int(0, static_cast<int>(std::size(kQuestions)) - 1)]
                                       : asked[static_cast<std::size_t>(draws_.Int(0, static_cast<int>(asked.size()) - 1))]->method;
        lines_.push_back(Step("host-answer", {ScriptWord(method), ScriptWord(value)}));
        return "host-answer";
    }

    // --- the invariants ------------------------------------------------------------
    bool Broken(const std::string& what) {
        failure_ = what;
        return false;
    }

    bool Check(const std::string& kind, const Observed& before, const Observed& after) {
        const std::string at = " (after `" + lines_.back() + "` in " + after.scene + ")";
        auto is = [&](const std::string& key, int lo, int hi) {
            if (!store_.HasKey(key)) return true;
            const int v = store_.GetInt(key);
            return v >= lo && v <= hi;
        };
        for (const auto& [key, lo, hi] : {std::tuple{"P1C", 0, 13}, std::tuple{"P2C", 0, 13},
                                          std::tuple{"BOARD", 0, 2}, std::tuple{"WHOSTARTS", 0, 2}})
            if (!is(key, lo, hi))
                return Broken(std::string(key) + " is " + std::to_string(store_.GetInt(key)) + ", outside " +
                              std::to_string(lo) + " to " + std::to_string(hi) + at);
        const SoakVerdict verdict = JudgeSoakStep(kind, before.counters, after.counters);
        if (!verdict.fault.empty()) {
            expectations_ = verdict.expectations;
            return Broken(verdict.fault + at);
        }
        switch (verdict.end) {
        case SoakMatchEnd::None: break;
        case SoakMatchEnd::OnePlayerWon: ++figures_.onePlayerWon; break;
        case SoakMatchEnd::OnePlayerLost: ++figures_.onePlayerLost; break;
        case SoakMatchEnd::TwoPlayers: ++figures_.twoPlayer; break;
        }
        if (verdict.end != SoakMatchEnd::None) {
            ++matches_;
            figures_.boardsPlayed.insert(store_.GetInt(pref_keys::kBoard));
            figures_.playerCountsPlayed.insert(after.counters.players);
        }

        // Never stuck: something answers a tap, something is due, or a video plays.
        // Later controls are drawn over earlier ones: the last ones are the
        // likeliest to be reached, so they are asked first.
        bool tappable = after.pending || !after.counters.video.empty();
        for (auto c = after.controls.rbegin(); !tappable && c != after.controls.rend(); ++c) tappable = Reachable(**c);
        if (!tappable)
            return Broken("nothing can be tapped, nothing is due and no video plays" + at);
        if (const std::string fault = ComputersTurnFault(); !fault.empty()) return Broken(fault + at);
        return true;
    }

    /// On the computer's turn of a one-player match: none of the player's
    /// controls acts, and something moves the turn on (the computer thinks,
    /// its answer or its solution waits for the player, or the opening's
    /// start message is due). A turn left with the computer and nothing to
    /// move it is stuck even while other controls (the log, the options) answer.
    std::string ComputersTurnFault() {
        Engine& e = driver_.engine();
        Object* gc = e.FindWithTag("GameController");
        Object* uc = e.FindWithTag("UIController");
        const ControlPartida* match = gc ? gc->GetComponent<ControlPartida>() : nullptr;
        const ControlInterfaz* screen = uc ? uc->GetComponent<ControlInterfaz>() : nullptr;
        if (!match || !screen || store_.GetInt(pref_keys::kPlayers) != 1) return {};
        if (!match->partidaIniciada || match->turnoDe != 2) return {};
        const auto up = [](const Ref<Object>& o) { return o && o->activeInHierarchy(); };
        if (up(screen->panelGameResult) || up(screen->panelCPUResolved)) return {};
        for (const char* name : {"newQuestion", "resolver", "zoomCards", "help"}) {
            Object* control = screen->panelJuego ? screen->panelJuego->FindChild(name) : nullptr;
            if (control && control->activeInHierarchy() && ui::IsInteractable(*control))
                return std::string("the player's control ") + name + " answers taps on the computer's turn";
        }
        if (match->cpuPensando() || up(screen->panelRespuesta) || match->IsInvoking("MensajeInicio")) return {};
        return "the computer has the turn and nothing moves it on";
    }

    Draws draws_;
    const SoakOptions& options_;
    SoakFigures& figures_;
    MemoryPreferenceStore store_;
    std::ostringstream out_;
    std::ostringstream err_;
    ScriptDriver driver_;
    std::vector<std::string> journal_;
    std::string text_;
    std::vector<std::string> lines_;
    std::vector<std::string> expectations_;
    std::string failure_;
    std::map<std::string, long long> tapsSeen_;
    int matches_ = 0;
};

} // namespace

SoakVerdict JudgeSoakStep(const std::string& kind, const SoakCounters& before, const SoakCounters& after,
                          const CoinTable& table) {
    SoakVerdict v;
    auto n = [](std::int32_t value) { return std::to_string(value); };
    auto broken = [&v](std::string what) {
        v.fault = std::move(what);
        return v;
    };
    if (after.coins < 0) return broken("COINS is " + n(after.coins));
    if (after.history < before.history) return broken("HISTORY_COINS fell from " + n(before.history) + " to " + n(after.history));

    // The end of a match: its counters and coins, exactly once per result panel.
    const bool input = kind == "tap" || kind == "drag" || kind == "pinch";
    const int done = after.gamesDone - before.gamesDone;
    const int won = after.gamesWon - before.gamesWon;
    const int twoPlayer = after.twoPlayerGames - before.twoPlayerGames;
    const bool resultShown = after.resultUp && !before.resultUp;
    if (done < 0) {
        // Only the roulette's stop, a tap in the menu, sets it back, to 0.
        if (after.gamesDone != 0 || !input || resultShown)
            return broken("GAMES_DONE went from " + n(before.gamesDone) + " to " + n(after.gamesDone));
    } else if (done != (resultShown ? 1 : 0)) {
        v.expectations.push_back(ScriptLine("expect pref", {pref_keys::kGamesDone, n(before.gamesDone + (resultShown ? 1 : 0))}));
        return broken(std::string(resultShown ? "a result panel came up" : "no result panel came up") +
                      " and GAMES_DONE went from " + n(before.gamesDone) + " to " + n(after.gamesDone));
    }
    int matchCoins = 0;
    if (resultShown && after.players == 2) {
        if (twoPlayer != 1 || won != 0) {
            v.expectations.push_back(ScriptLine("expect pref", {pref_keys::kGames2PPlayed, n(before.twoPlayerGames + 1)}));
            return broken("a two-player result moved GAMES_2P_PLAYED by " + n(twoPlayer) + " and GAMES_WON by " + n(won));
        }
        v.end = SoakMatchEnd::TwoPlayers;
    } else if (resultShown) {
        if (twoPlayer != 0 || won < 0 || won > 1)
            return broken("a one-player result moved GAMES_WON by " + n(won) + " and GAMES_2P_PLAYED by " + n(twoPlayer));
        v.end = won == 1 ? SoakMatchEnd::OnePlayerWon : SoakMatchEnd::OnePlayerLost;
        matchCoins = won == 1 ? table.winCoins : table.lossCoins;
        if (after.coinsOnHold != matchCoins)
            return broken("a one-player " + std::string(won ? "win" : "loss") + " holds " + n(after.coinsOnHold) +
                          " coins for the doubling");
    } else if (won != 0 || twoPlayer != 0) {
        return broken("GAMES_WON moved by " + n(won) + " and GAMES_2P_PLAYED by " + n(twoPlayer) + " without a result");
    }

    // Coins: what was earned beyond the match raised both counters alike, what
    // was spent lowered COINS alone; each by an amount of the table this kind
    // of step allows: the chest's range or a roulette sector's coins on a tap,
    // a price on a tap, the free-coins video's reward, the doubling of the
    // result's coins for the doubling video (nothing for the clue).
    const int gained = (after.history - before.history) - matchCoins;
    const int spent = (after.history - before.history) - (after.coins - before.coins);
    const bool chest = gained >= table.chestLow && gained <= table.chestHigh;
    const bool sector = std::find(table.rouletteCoins.begin(), table.rouletteCoins.end(), gained) != table.rouletteCoins.end();
    const bool gift = gained != 0 && (chest || sector);
    const bool video = kind == "host-video" &&
                       ((before.video == "FreeCoinVideo" && gained == table.freeCoinsReward) ||
                        (before.video == "TipVideo" && gained == table.doublingTimes * before.coinsOnHold));
    const bool gainOk = gained == 0 || (input && gift) || video;
    const bool spendOk = spent == 0 || (input && (spent == table.colourPrice || spent == table.boardPrice));
    if (!gainOk || !spendOk)
        return broken("COINS went from " + n(before.coins) + " to " + n(after.coins) + " and HISTORY_COINS from " +
                      n(before.history) + " to " + n(after.history) + " (" + n(matchCoins) + " from a result)");
    return v;
}

SoakSession RunSoakSession(std::uint64_t sessionSeed, const SoakOptions& options, SoakFigures& figures) {
    ++figures.sessions;
    Session session(sessionSeed, options, figures);
    return session.Run();
}

SoakFigures RunSoak(const SoakOptions& options) {
    SoakFigures figures;
    const std::filesystem::path script =
        options.failureScript.empty()
            ? std::filesystem::temp_directory_path() / ("facefold-soak-" + std::to_string(options.seed) + ".ffs")
            : options.failureScript;
#ifdef FACEFOLD_SOAK_CRASH_SCRIPT
    std::snprintf(gCrashScript, sizeof gCrashScript, "%s", script.string().c_str());
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, WriteScriptOnCrash);
#endif
    Draws draws(options.seed);
    for (long long n = 0; n < options.sessions; ++n) {
        const SoakSession session = RunSoakSession(draws.Next(), options, figures);
        if (session.failure.empty()) continue;
        figures.failure = "session " + std::to_string(n + 1) + ", line " + std::to_string(session.journal.size()) +
                          ": " + session.failure;
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        for (const auto& line : session.journal) out << line << '\n';
        out << "# broken here: " << session.failure << '\n';
        for (const auto& line : session.expectations) out << line << '\n';
        figures.failureScript = out ? script.string() : "(could not write " + script.string() + ")";
        break;
    }
#ifdef FACEFOLD_SOAK_CRASH_SCRIPT
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, SIG_DFL);
#endif
    return figures;
}

void PrintSoakFigures(const SoakFigures& f, std::ostream& out) {
    out << "soak: " << f.sessions << " sessions, " << f.events << " events";
    const char* sep = " (";
    for (const auto& [kind, count] : f.eventsByKind) {
        out << sep << kind << ' ' << count;
        sep = ", ";
    }
    out << (f.eventsByKind.empty() ? "" : ")") << '\n';
    out << "matches finished: " << f.MatchesFinished() << " (one player won " << f.onePlayerWon << ", one player lost "
        << f.onePlayerLost << ", two players " << f.twoPlayer << ")\n";
    out << "boards played:";
    for (int b : f.boardsPlayed) out << ' ' << b;
    out << "; player counts played:";
    for (int p : f.playerCountsPlayed) out << ' ' << p;
    out << '\n' << "screens reached:";
    sep = " ";
    for (const auto& s : f.screens) {
        out << sep << s;
        sep = ", ";
    }
    out << '\n';
    if (!f.failure.empty()) out << "broken: " << f.failure << '\n' << "replay: facefold --script " << f.failureScript << '\n';
    else out << "every invariant held\n";
}

int SoakMain(const SoakOptions& options, std::ostream& out) {
    const SoakFigures figures = RunSoak(options);
    PrintSoakFigures(figures, out);
    return figures.failure.empty() ? 0 : 1;
}

} // namespace ff
