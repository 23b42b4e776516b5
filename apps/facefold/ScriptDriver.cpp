/*
 * Plays a text script against an engine that runs without a window, and checks what the game does.
 * RunFile gives a stream to Run, which cuts it into lines for RunLine; that splits the words,
 * finds the row in kCommands, checks the argument count and whether the game is started, then
 * calls the row's handler with a ScriptCall. Handlers share one ScriptDriverState, which holds the
 * engine, its host and its leaderboards. They report trouble by throwing Failure, whose code
 * RunLine returns, and Run stops at the first code that is not 0. Commands move game time through
 * ScriptDriverState::Frames, so events pushed by one line may wait for a frame that a later line
 * plays.
 */
#include "ScriptDriver.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "App.hpp"
#include "platform/ui/Button.hpp"
#include "platform/scene/Component.hpp"
#include "platform/text/DateTimeText.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Label.hpp"
#include "platform/host/ScriptHost.hpp"
#include "platform/services/LocalGameServices.hpp"
#include "platform/store/MemoryLeaderboardStore.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/ui/UiInput.hpp"
#include "platform/host/HostActivity.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/net/Connection.hpp"

namespace ff {

namespace {

// Each frame advances the engine by this fixed step whatever the wall clock does, so `wait 0.5`
// plays 30 frames on a fast machine and on a slow one.
constexpr double kFrame = 1.0 / 60.0;
// An hour of game time: longer than anything in a match, and still a run
// that ends in seconds.
constexpr double kMaxWaitSeconds = 3600.0;

/// A failed expectation (exit 1) or a malformed line (exit 2).
struct Failure {
    // The choice of code matters beyond the exit status: Await tries again after a 1 and gives up
    // at once on a 2. So a state that may still come about throws 1, and a line that can never
    // work throws 2.
    int code;
    std::string message;
};

// Splits a line into words. A double quote starts a quoted run in which blanks
// belong to the word; the quotes stay in the raw word so that paths keep them.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a backslash and the character after it are copied together, so that \"
        // does not close the run. The backslash stays in the word until Unquote removes it: "a\"b"
        // comes out as one word of six characters.
        if (quoted && c == '\\' && i + 1 < line.size()) {
            current += c;
            current += line[++i];
            continue;
        }
        // A quote may open in the middle of a word, so Canvas/"Play Button"/Text is one word, with
        // its blank and its quotes.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) {
            // Several blanks in a row add no empty words, because inWord is already false after
            // the first. An empty text still counts as a word when written "", since its quotes
            // set inWord.
            if (inWord) words.push_back(current);
            current.clear();
            inWord = false;
            continue;
        }
        current += c;
        inWord = true;
    }
    if (quoted) throw Failure{2, "unterminated quote"};
    if (inWord) words.push_back(current);
    return words;
}

// The text of a word written as "TEXT" (or bare), with \" and \\ undone.
std::string Unquote(const std::string& word) {
    // A word that is only partly quoted, such as a path with one quoted name in it, comes back
    // unchanged.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"') return word;
    std::string out;
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        // The bound keeps the closing quote from being taken as an escaped character: a backslash
        // directly before it is copied as a plain backslash.
        if (word[i] == '\\' && i + 2 < word.size()) ++i;
        out += word[i];
    }
    return out;
}

// The length test matters for a word that is a single quote mark, which is both its own front and
// its own back.
bool IsQuoted(const std::string& word) { return word.size() >= 2 && word.front() == '"' && word.back() == '"'; }

// Adds the quotes and escapes nothing inside them, unlike ScriptWord, whose result Words can split
// again.
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The whole text must be a number that fits 64 bits. Comparing `end` refuses trailing characters
// such as 12a, and errno has to be cleared first because strtoll sets it on overflow but never
// resets it. `out` is written even when the result is false, so callers must look at the result
// first.
bool ParseScore(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && errno == 0;
}

// Besides trailing characters this refuses inf, nan and values too large for a double, such as
// 1e999, so callers can do range checks and divisions without meeting them.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Field values compare as text, except that numbers (and lists of numbers
// such as vectors) compare with a small tolerance, so "0.3" matches 0.300000012.
bool SameValue(const std::string& expected, const std::string& found) {
    if (expected == found) return true;
    auto split = [](const std::string& s) {
        std::vector<std::string> parts;
        std::stringstream in(s);
        std::string p;
        while (std::getline(in, p, ',')) parts.push_back(p);
        return parts;
    };
    const auto a = split(expected);
    const auto b = split(found);
    // An empty expected text splits into no parts. It can match only an empty found text, which
    // the equality test above has already accepted.
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        if (!ParseNumber(a[i], x) || !ParseNumber(b[i], y)) return false;
        // The tolerance grows with the expected value but never falls below 0.0001: an expected
        // 1000 accepts a difference of 0.1, an expected 0.5 one of 0.0001. The order of the
        // arguments therefore matters, expected first.
        if (std::abs(x - y) > 1e-4 * std::max(1.0, std::abs(x))) return false;
    }
    return true;
}

} // namespace

// Everything a run keeps from line to line. Members are destroyed in reverse order, so the order
// of host, engine, runBoards and services below decides which outlives which; do not sort them.
// The store and both streams are references that must outlive the driver.
struct ScriptDriverState {
    PreferenceStore& store;
    std::ostream& out;
    std::ostream& err;
    // Before the engine, so that the engine never holds a host that is gone.
    std::unique_ptr<HostActivity> host = std::make_unique<ScriptHost>();
    Engine engine;
    // Used when the caller passes no leaderboard store, so the scores of such a run end with it.
    // Declared before `services`, which is built on a reference to it and must go first.
    MemoryLeaderboardStore runBoards;
    // After the engine: it stops being the engine's services before the engine goes.
    std::unique_ptr<LocalGameServices> services;
    // Set by Start before it boots. RunLine reads it for commands that need a running game, and
    // `set` reads it to choose between setting a field now and queuing it.
    bool started = false;
    // The fingers now down, by the position of their argument in `touch` (0 or 1), with the last
    // point of each. Touch uses it to tell a press from a move, and `release` lifts each finger
    // where it was last put.
    std::map<int, glm::vec2> heldTouches;
    long long frameLimit = -1; // no cap
    // Counts over the whole run, whichever command asked for the frames, and is what frameLimit is
    // measured against.
    long long framesPlayed = 0;

    struct PendingSet {
        std::string path, component, field, value;
        int line;
    };
    std::vector<PendingSet> pendingSets;
    // Failures met inside the engine's onSceneBuilt callback. They are kept here instead of thrown
    // through the engine's scene building, and Start throws the first one once BootGame has
    // returned.
    std::vector<Failure> buildFailures;

    ScriptDriverState(PreferenceStore& s, std::ostream& o, std::ostream& e, LeaderboardStore* boards)
        : store(s), out(o), err(e) {
        SetPrefs(engine, &store);
        SetHostActivity(engine, host.get());
        services = UseLocalGameServices(engine, boards ? *boards : runBoards);
        ConfigureHeadless(engine);
        // This callback and the next capture `this`, so the state must stay at one address for as
        // long as the engine lives. ScriptDriver holds it by unique_ptr, which keeps it there.
        engine.log().SetSink([this](const std::string& line) { err << line << '\n' << std::flush; });
        engine.onSceneBuilt = [this](Engine&, const std::string&) {
            // Settings given before the start count as the scene's own.
            for (const auto& p : pendingSets) {
                // The try sits inside the loop so that one bad setting does not keep the later
                // ones from being applied.
                try {
                    SetField(p.path, p.component, p.field, p.value);
                } catch (const Failure& f) {
                    buildFailures.push_back({f.code, "line " + std::to_string(p.line) + ": " + f.message});
                }
            }
            // Emptied after the first scene built, so that scenes loaded later in the game do not
            // get the settings again.
            pendingSets.clear();
        };
    }

    // UseHost may have put another kind of host in place, hence the cast on every use. The failure
    // is a 2 because no amount of waiting changes the host, so an await on `expect host-called`
    // ends at once.
    ScriptHost& NeedScriptHost(const std::string& command) {
        auto* script = dynamic_cast<ScriptHost*>(host.get());
        if (!script) throw Failure{2, command + " needs the script host (--host script)"};
        return *script;
    }

    // The host calls received, for a failure message: "TipVideo, SetEmail(mail, setEmail, -1)".
    std::string HostCalls() {
        std::string list;
        for (const auto& call : NeedScriptHost("expect host-called").calls()) {
            if (!list.empty()) list += ", ";
            list += call.method;
            if (call.args.empty()) continue;
            list += '(';
            for (std::size_t i = 0; i < call.args.size(); ++i) list += (i ? ", " : "") + call.args[i];
            list += ')';
        }
        return list.empty() ? "no host call at all" : "only " + list;
    }

    // A missing object is a 1, not a 2, so `await 5 expect active PATH` keeps playing frames until
    // the object appears.
    Object& Need(const std::string& path) {
        Object* o = engine.FindPath(path);
        if (!o) throw Failure{1, "no object at " + path};
        return *o;
    }

    Component& NeedComponent(const std::string& path, const std::string& type) {
        Component* c = Need(path).GetComponent(type);
        if (!c) throw Failure{1, path + " has no component " + type};
        return *c;
    }

    // The field list is built anew on each call and thrown away with it. `f` points into `fields`,
    // so its value has to be read before this returns.
    std::string GetField(const std::string& path, const std::string& type, const std::string& field) {
        FieldList fields;
        NeedComponent(path, type).Describe(fields);
        const auto* f = fields.FindField(field);
        if (!f) throw Failure{1, type + " has no field " + field};
        return f->get();
    }

    void SetField(const std::string& path, const std::string& type, const std::string& field, const std::string& value) {
        FieldList fields;
        NeedComponent(path, type).Describe(fields);
        const auto* f = fields.FindField(field);
        if (!f) throw Failure{1, type + " has no field " + field};
        // The setter returns the text of the problem, empty on success. A value it refuses is a
        // mistake in the script, hence 2, while a missing object, component or field is a 1.
        if (std::string problem = f->set(value); !problem.empty()) throw Failure{2, "set " + field + ": " + problem};
    }

    // The object's own label wins; otherwise the direct children are searched in order, passing
    // over inactive ones and those without a label. Grandchildren are not searched. An object with
    // no label at all reads the same as one with an empty label, so `expect text PATH ""` holds
    // for both.
    static std::string TextOf(const Object& o) {
        if (const auto* label = o.GetComponent<Label>()) return label->text;
        for (const auto& child : o.children())
            if (child->activeSelf())
                if (const auto* label = child->GetComponent<Label>()) return label->text;
        return "";
    }

    bool Interactable(const Object& o) const {
        return ui::IsInteractable(o);
    }

    // An empty result means that the key is absent. A stored empty text comes back as two quote
    // marks, so the two cases stay apart, and the quotes also tell the text "5" from the number 5.
    std::string PrefValue(const std::string& key) const {
        for (const auto& e : store.Entries())
            if (e.key == key) return e.isText ? Quote(e.textValue) : std::to_string(e.intValue);
        return "";
    }

    // The latest score reported to `board`, or "" when none was.
    std::string LatestScore(const std::string& board) const {
        const auto record = services->FindLeaderboard(board);
        return record ? std::to_string(record->latest) : std::string();
    }

    void Frames(long long count) {
        // The whole count is checked before any frame is played, so a refused line plays none.
        // With a limit of 100 and 90 played, `wait 0.5` asks for 30 and is refused with a message
        // naming 120. The code is 2, which ends an await too.
        if (frameLimit >= 0 && count > frameLimit - framesPlayed)
            throw Failure{2, "the run may play " + std::to_string(frameLimit) + " frames in all; this line would take it to " +
                                 std::to_string(framesPlayed + count)};
        for (long long i = 0; i < count; ++i) {
            engine.Tick(kFrame);
            ++framesPlayed;
        }
    }

    // An inactive object hides its whole subtree. Only the object's own flag is read, so a dump
    // that starts at an active object under an inactive parent still prints.
    void Dump(const Object& o, int depth) {
        if (!o.activeSelf()) return;
        const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
        out << pad << o.name();
        if (!o.tag().empty()) out << " #" << o.tag();
        if (o.GetComponent<Label>()) out << " " << Quote(TextOf(o));
        if (o.GetComponent<Button>()) out << (Interactable(o) ? " (interactable)" : " (not-interactable)");
        out << '\n';
        for (const auto& c : o.components()) {
            FieldList fields;
            c->Describe(fields);
            out << pad << "  - " << c->TypeName();
            for (const auto& f : fields.Fields()) out << ' ' << f.name << '=' << f.get();
            out << '\n';
        }
        for (const auto& child : o.children()) Dump(*child, depth + 1);
    }
};


/// The line being run, as a command's handler sees it.
struct ScriptCall {
    // Lives for one command only and holds references to the line, the state and the command's
    // table row. A handler that needs something later must copy it, as `set` does with its words.
    // Under an await, `line` is still the whole await line.
    ScriptDriverState& s;
    Engine& e;
    const ScriptCommand& command;
    const std::string& line;
    int lineNumber;
    /// The words after the command's name, quotes kept (paths keep theirs).
    std::vector<std::string> args;

    // There is no bounds check: handlers may read as many arguments as their table row requires,
    // since Allowed has run before them. Optional ones, as in `start`, `dump` and `host-send`,
    // need a look at size() first.
    const std::string& operator[](std::size_t i) const { return args[i]; }
    std::size_t size() const { return args.size(); }
    /// The argument's text, its quotes undone.
    std::string text(std::size_t i) const { return Unquote(args[i]); }
    // The text comes from the command's table row, so changing the row changes the help and this
    // message together.
    [[noreturn]] void Usage() const {
        throw Failure{2, "usage: " + std::string(command.name) +
                             (command.arguments.empty() ? "" : " " + std::string(command.arguments))};
    }
    /// The argument, which must be one of `a` and `b` ("on", "off").
    bool Either(std::size_t i, const char* a, const char* b) const {
        // Any other word ends the line with the usage message, so false can only mean `b`:
        // `network off` gives false, `network of` an error.
        if (args[i] != a && args[i] != b) Usage();
        return args[i] == a;
    }
};

namespace {

// Throws a 1, the code that lets an await try again. The parts read in sequence, as in: expected
// scene menu, found game.
[[noreturn]] void ExpectFail(const std::string& what, const std::string& expected, const std::string& found) {
    throw Failure{1, "expected " + what + " " + expected + ", found " + found};
}

// The `seed` command casts the result to unsigned 32 bits, so -1 would seed 4294967295.
int Integer(const std::string& text) {
    int v = 0;
    if (!field_text::Parse(text, v)) throw Failure{2, "not an integer: " + text};
    return v;
}

// --- what the handlers of more than a few lines do -------------------------------

void Now(ScriptCall& c) {
    const auto at = date_time_text::Parse(c[0]);
    if (!at) throw Failure{2, "not a UTC instant: " + c[0]};
    // Exactly this instant now, fractions and all, and on from it with the
    // script's waits (whole seconds would leave the fraction of the time
    // already ticked on the clock).
    Engine& e = c.e;
    const double base = static_cast<double>(*at);
    const double ticked = e.time().realtimeSinceStartup;
    // `base` and `ticked` are copied into the clock, so only the time passed since this line is
    // added. If realtimeSinceStartup reads 2.5 here, the clock gives `base` now and `base` + 10
    // when it reads 12.5.
    e.SetWallClock([&e, base, ticked] { return base + (e.time().realtimeSinceStartup - ticked); });
}

void Start(ScriptCall& c) {
    ScriptDriverState& s = c.s;
    if (s.started) throw Failure{2, "the game is already started"};
    const std::string scene = c.size() > 0 ? c.text(0) : std::string();
    // Checked before `started` is set, so that a mistyped name leaves the driver still able to
    // start.
    if (!scene.empty() && !c.e.HasScene(scene)) throw Failure{2, "no scene named " + scene};
    // Set before booting, so a boot that fails halfway cannot be run a second time on the same
    // engine.
    s.started = true;
    BootGame(c.e, scene);
    // Comes after BootGame, which runs the callback that fills the list, and before the first
    // frame, so that no frame plays with a setting missing.
    if (!s.buildFailures.empty()) throw s.buildFailures.front();
    // The first frame runs the scene's Start, so the script sees a started scene.
    s.Frames(1);
}

void Wait(ScriptCall& c) {
    double seconds = 0.0;
    if (!ParseNumber(c[0], seconds) || seconds < 0.0 || seconds > kMaxWaitSeconds)
        throw Failure{2, "not a number of seconds from 0 to " + field_text::Format(kMaxWaitSeconds) + ": " + c[0]};
    // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and plays one, 0.005 s is 0.3 and
    // plays none. Truncating could lose a frame whenever the division lands just below a whole
    // number.
    c.s.Frames(std::llround(seconds / kFrame));
}

void Tap(ScriptCall& c) {
    Engine& e = c.e;
    // A point (pixels) taps whatever a finger there would reach: a control
    // that no path names on its own, such as one of twin siblings.
    glm::vec2 point{};
    // An argument with a slash is a path at once. One without is tried as a point first and taken
    // as a path if that fails, so a root object can be tapped by its bare name. A point is not
    // checked against any object, and the tap succeeds whatever lies there.
    if (c[0].find('/') != std::string::npos || !field_text::Parse(c[0], point)) {
        Object& target = c.s.Need(c[0]);
        if (!target.activeInHierarchy()) throw Failure{1, "cannot tap " + c[0] + ": it is inactive"};
        point = ui_layout::ScreenRect(target, e.screenSize).centre();
        Object* hit = ui::HitTest(e, point);
        bool inside = false;
        // The hit may be a part of the target, such as the label on a button, so its parents are
        // walked up until the target is met. If another object covers the centre the walk misses
        // the target, and the failure names what was hit.
        for (Object* o = hit; o && !inside; o = o->parent()) inside = o == &target;
        if (!inside) throw Failure{1, "tap " + c[0] + " hit " + (hit ? hit->Path() : std::string("nothing")) + " instead"};
    }
    // Finger 99 stays clear of the ids 0 and 1 that `touch` gives out, so a tap while those are
    // held does not disturb them. Press and release are both queued before the single frame below.
    e.input().Push({InputEvent::Type::TouchDown, 99, point, Key::Back});
    e.input().Push({InputEvent::Type::TouchUp, 99, point, Key::Back});
    c.s.Frames(1);
}

void Touch(ScriptCall& c) {
    ScriptDriverState& s = c.s;
    for (std::size_t i = 0; i < c.size(); ++i) {
        glm::vec2 p{};
        if (!field_text::Parse(c[i], p)) throw Failure{2, "not a point X,Y: " + c[i]};
        const int id = static_cast<int>(i);
        // A finger already down gets a move instead of a second press: `touch 100,200` and then
        // `touch 150,200` is a press and a drag. Naming one point while two fingers are down moves
        // the first and leaves the second held. No frame is played here.
        const bool held = s.heldTouches.count(id) != 0;
        c.e.input().Push({held ? InputEvent::Type::TouchMove : InputEvent::Type::TouchDown, id, p, Key::Back});
        s.heldTouches[id] = p;
    }
}

// expect active, inactive and gone: a path is strict, so that a path with a
// typo fails whatever the script expects of it; only `gone` expects nothing.
void ExpectPresence(ScriptCall& c, const char* wanted) {
    // A destroyed object leaves the tree at the end of its frame: by the next line it is nothing.
    const Object* o = c.e.FindPath(c[0]);
    // These three words are the only ones `wanted` may be, since the two are compared as text;
    // `expect gone` passes "nothing".
    const std::string found = !o ? "nothing" : o->activeInHierarchy() ? "active" : "inactive";
    if (found == wanted) return;
    // Separate from the failures below so that a mistyped path says that no object is there and
    // points to `expect gone`, instead of reading like a wrong state.
    if (!o) throw Failure{1, "expected " + c[0] + " to be " + wanted + ", found no object there (`expect gone " + c[0] +
                                 "` expects none)"};
    if (std::string_view(wanted) == "nothing") ExpectFail("nothing at", c[0], "it " + found);
    ExpectFail(c[0] + " to be", wanted, found);
}

void ExpectPref(ScriptCall& c) {
    const std::string key = c.text(0);
    const std::string found = c.s.PrefValue(key);
    // A text may be written with or without its quotes: "FR" or FR.
    const std::string bare = IsQuoted(found) ? Unquote(found) : found;
    // The test for an absent key comes first. Without it, `expect pref KEY ""` would hold for a
    // key that was never stored, as both sides would be empty.
    if (found.empty() || bare != c.text(1)) ExpectFail("pref " + key, c[1], found.empty() ? "no value" : found);
}

void ExpectLeaderboard(ScriptCall& c) {
    const std::string board = c.text(0);
    std::int64_t expected = 0;
    if (!ParseScore(c[1], expected)) throw Failure{2, "not a whole score: " + c[1]};
    const std::string found = c.s.LatestScore(board);
    // The expected score was parsed and is written out again, so 007 matches a reported 7. A board
    // with no report gives an empty text, which equals no number.
    if (found != std::to_string(expected)) ExpectFail("leaderboard " + board, c[1], found.empty() ? "nothing reported" : found);
}

// The links the device was asked to open, as a store page or a browser would be.
std::string OpenedUrls(const Engine& e) {
    std::string list;
    for (const auto& url : e.device().openedUrls()) list += (list.empty() ? "" : ", ") + Quote(url);
    return list;
}

void ExpectUrl(ScriptCall& c) {
    const auto& opened = c.e.device().openedUrls();
    const std::string wanted = c.text(0);
    const std::string list = OpenedUrls(c.e);
    // The link must match in full, but it may be any of those opened during the run, not just the
    // latest.
    if (std::find(opened.begin(), opened.end(), wanted) == opened.end())
        ExpectFail("the link", Quote(wanted) + " opened", list.empty() ? "no link opened" : "only " + list);
}

void ExpectHostCalled(ScriptCall& c) {
    const ScriptHost& host = c.s.NeedScriptHost("expect host-called");
    std::vector<std::string> args;
    for (std::size_t i = 1; i < c.size(); ++i) args.push_back(c.text(i));
    const std::string method = c.text(0);
    bool called = false;
    // Without arguments any call of the method counts, whatever it was given. With arguments their
    // number, order and text must all match. Every call the host has recorded is looked at, not
    // only the last.
    for (const auto& call : host.calls()) called = called || (call.method == method && (args.empty() || call.args == args));
    if (called) return;
    std::string wanted = method;
    for (const auto& a : args) wanted += " " + Quote(a);
    ExpectFail("a host call", wanted, c.s.HostCalls());
}

void HostVideo(ScriptCall& c) {
    // Read before the host is asked, so a mistyped word gives the usage message and leaves the
    // video playing.
    const bool watched = c.Either(0, "watched", "closed");
    if (!c.s.NeedScriptHost(std::string(c.command.name)).FinishVideo(c.e, watched))
        throw Failure{1, "host-video " + c[0] + ": no reward video is playing (" + c.s.HostCalls() + ")"};
    c.s.Frames(1); // the host's report arrives with the next frame
}

// Runs `words` (a whole line of another command) as RunLine does, failures thrown.
void RunNested(ScriptCall& c, const std::vector<std::string>& words);

/// The longest an await may last, seconds.
constexpr double kMaxAwaitSeconds = 600.0;

void Await(ScriptCall& c) {
    double seconds = 0.0;
    if (!ParseNumber(c[0], seconds) || seconds <= 0.0 || seconds > kMaxAwaitSeconds)
        throw Failure{2, "not a number of seconds from 0 to " + field_text::Format(kMaxAwaitSeconds) + ": " + c[0]};
    // The words still have their quotes, since `args` is raw; the nested call undoes them itself,
    // as it would on a line of its own.
    const std::vector<std::string> nested(c.args.begin() + 1, c.args.end());
    if (nested.empty() || (nested[0] != "expect" && nested[0] != "await")) c.Usage();
    if (nested[0] == "await") throw Failure{2, "an await waits on an expectation, not on another await"};
    // With a server to talk to the frames keep pace with the wall clock, so
    // that the game's timers (the reconnect's backoff, the computer's
    // pauses) mean the seconds they say while the messages travel; without
    // one the run stays as fast and exact as a wait.
    const bool network = net::HasNetwork(c.e);
    const auto began = std::chrono::steady_clock::now();
    const double gameBegan = c.e.time().realtimeSinceStartup;
    for (;;) {
        // The expectation is tried before any frame is played, so one that already holds costs no
        // game time.
        try {
            RunNested(c, nested);
            return;
        } catch (const Failure& f) {
            // Only an expectation that does not hold yet is worth another frame. A malformed one
            // would fail the same way until the time ran out, so it is passed on at once.
            if (f.code != 1) throw;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const double game = c.e.time().realtimeSinceStartup - gameBegan;
            // Looked at after a failed try, so the expectation always gets a last chance on the
            // frame that reaches the limit.
            if ((network ? wall : game) >= seconds) throw Failure{1, "after " + c[0] + " s: " + f.message};
            // Holds the game back only when it runs ahead: with 1.0 s of game time played in 0.4 s
            // it sleeps 0.6 s. When the game is behind, frames follow without a pause.
            if (network && game > wall) std::this_thread::sleep_for(std::chrono::duration<double>(game - wall));
        }
        // Outside the try, so reaching the frame limit ends the await with a 2 instead of being
        // taken for an unmet expectation.
        c.s.Frames(1);
    }
}

void OnlineField(ScriptCall& c, bool expect) {
    std::string value;
    // An unknown field name is a 2, so an await on a misspelled one stops at once. A known field
    // that is still empty goes on to the comparison below.
    if (!OnlineSession::Of(c.e).Field(c[0], value)) throw Failure{2, "no online field " + c[0]};
    if (!expect) {
        c.s.out << value << '\n';
        return;
    }
    if (value != c.text(1)) ExpectFail("online " + c[0], c.text(1), value.empty() ? "nothing" : value);
}

void Echo(ScriptCall& c) {
    // The rest of the line as written, blanks and quotes included.
    const auto at = c.line.find("echo") + 4;
    // The first "echo" in the line is the command itself, since only blanks can stand before it.
    // With nothing after it an empty line is printed. RunLine has already split the line into
    // words, so an unclosed quote in the text fails before this runs.
    const auto text = c.line.find_first_not_of(" \t", at);
    c.s.out << (text == std::string::npos ? "" : c.line.substr(text)) << '\n';
}

void Leaderboards(ScriptCall& c) {
    for (const LeaderboardRecord& r : c.s.services->Leaderboards())
        c.s.out << r.board << " latest=" << r.latest << " (" << date_time_text::Format(r.latestUtc) << ") best=" << r.best
                << " (" << date_time_text::Format(r.bestUtc) << ")\n";
}

constexpr int kAny = ScriptCommand::kAny;
using Call = ScriptCall&;

// The commands, as the help lists them. Each handler runs once the words are
// counted (and the game started, for those that need it).
constexpr ScriptCommand kCommands[] = {
    // --- the device, the store and the clock, before or after the start
    {"seed", "N", "seeds the game's chance", 1, 1, false, true,
     [](Call c) { c.e.random().Seed(static_cast<std::uint32_t>(Integer(c[0]))); }},
    {"now", "2026-12-23T10:00:00Z", "sets the clock to this UTC instant; the waits move it on", 1, 1, false, true, Now},
    {"language", "NAME", "the device's language (French)", 1, 1, false, false,
     [](Call c) { c.e.device().SetSystemLanguage(c.text(0)); }},
    {"network", "on|off", "the device's network", 1, 1, false, false,
     [](Call c) { c.e.device().SetNetworkReachable(c.Either(0, "on", "off")); }},
    {"signed-in", "on|off", "the local player of the game services signs in (the default) or out", 1, 1, false, false,
     [](Call c) { c.s.services->SignIn(c.Either(0, "on", "off")); }},
    {"pref-int", "KEY N", "stores a whole number", 2, 2, false, false,
     [](Call c) { c.s.store.SetInt(c.text(0), Integer(c[1])); }},
    {"pref-text", "KEY \"TEXT\"", "stores a text", 2, 2, false, false,
     [](Call c) { c.s.store.SetString(c.text(0), c.text(1)); }},
    {"set", "PATH COMPONENT FIELD VALUE", "sets a field; before start, as the scene's own setting", 4, 4, false, false,
     [](Call c) {
         // Only the value loses its quotes; the path keeps them, as FindPath takes it in the
         // script's own form. Before the start there is no scene to look in, so the words are
         // copied and applied when one is built.
         if (c.s.started) c.s.SetField(c[0], c[1], c[2], c.text(3));
         else c.s.pendingSets.push_back({c[0], c[1], c[2], c.text(3), c.lineNumber});
     }},
    {"start", "[SCENE]", "boots the app (the menu) or the named scene, and runs its first frame", 0, 1, false, true, Start},
    // --- input and time, once started
    {"wait", "SECONDS", "runs frames of 1/60 s, up to an hour of them", 1, 1, true, true, Wait},
    {"await", "SECONDS EXPECT...", "runs frames until the expectation holds (at the wall clock's pace with a server)",
     2, kAny, true, false, Await},
    {"tap", "PATH|X,Y", "taps the object's centre through hit-testing, or a point in pixels; one frame", 1, 1,
     true, true, Tap},
    {"back", "", "the back key, with one frame between press and release", 0, 0, true, true,
     [](Call c) {
         c.e.input().Push({InputEvent::Type::KeyDown, 0, {}, Key::Back});
         c.s.Frames(1);
         // No frame follows, so the game sees the release with the next command that plays one.
         c.e.input().Push({InputEvent::Type::KeyUp, 0, {}, Key::Back});
     }},
    {"touch", "X,Y [X,Y]", "presses, or moves, one or two fingers (pixels); the next frame sees it", 1, 2, true, true, Touch},
    {"release", "", "lifts the fingers that touch pressed", 0, 0, false, true,
     [](Call c) {
         // Only queues the events, each at the finger's last point; the next frame played delivers
         // them. With no finger down this does nothing.
         for (const auto& [id, p] : c.s.heldTouches) c.e.input().Push({InputEvent::Type::TouchUp, id, p, Key::Back});
         c.s.heldTouches.clear();
     }},
    {"call", "PATH COMPONENT METHOD", "calls a method declared callable by name (FF_METHOD)", 3, 3, true, false,
     [](Call c) {
         const std::function<void()> method = c.s.NeedComponent(c[0], c[1]).FindMethod(c[2]);
         // FindMethod gives an empty function for a name that is not callable, and calling an
         // empty std::function would throw bad_function_call, so it is tested first.
         if (!method) throw Failure{2, c[1] + " has no method " + c[2]};
         method();
     }},
    // --- the script host
    {"host-answer", "METHOD VALUE", "the host answers a publisher call (SetEmail) with VALUE, to the asking object", 2, 2,
     false, true, [](Call c) { c.s.NeedScriptHost(std::string(c.command.name)).SetAnswer(c.text(0), c.text(1)); }},
    {"host-video", "watched|closed", "the reward video requested last ends; watched sends Video_CallBack to ADManager", 1,
     1, true, true, HostVideo},
    {"host-send", "OBJECT METHOD [VALUE]", "a message from the host to a receiver of the object; runs one frame", 2, 3,
     true, true,
     [](Call c) {
         // Called for its check alone: it ends the line when another kind of host is in place. The
         // message itself goes through the engine's host.
         c.s.NeedScriptHost(std::string(c.command.name));
         HostOf(c.e).Send({c.text(0), c.text(1), c.size() > 2 ? c.text(2) : std::string()});
         c.s.Frames(1);
     }},
    // --- expectations: exit 1 when one does not hold; every PATH must name an object
    {"expect active", "PATH", "the object is active, its parents too", 1, 1, false, false,
     [](Call c) { ExpectPresence(c, "active"); }},
    {"expect inactive", "PATH", "the object exists and is inactive (itself or a parent)", 1, 1, false, false,
     [](Call c) { ExpectPresence(c, "inactive"); }},
    {"expect gone", "PATH", "no object is at PATH: it was destroyed, or never made", 1, 1, false, false,
     [](Call c) { ExpectPresence(c, "nothing"); }},
    {"expect interactable", "PATH", "the control answers taps", 1, 1, false, false,
     [](Call c) {
         if (!c.s.Interactable(c.s.Need(c[0]))) ExpectFail(c[0] + " to be", "interactable", "not-interactable");
     }},
    {"expect not-interactable", "PATH", "the control does not answer taps", 1, 1, false, false,
     [](Call c) {
         if (c.s.Interactable(c.s.Need(c[0]))) ExpectFail(c[0] + " to be", "not-interactable", "interactable");
     }},
    {"expect text", "PATH \"TEXT\"", "the object's label, or its first active child's, reads TEXT", 2, 2, false, false,
     [](Call c) {
         const std::string found = ScriptDriverState::TextOf(c.s.Need(c[0]));
         if (found != c.text(1)) ExpectFail("text of " + c[0], Quote(c.text(1)), Quote(found));
     }},
    {"expect field", "PATH COMPONENT FIELD VALUE", "the field reads VALUE (numbers within a small tolerance)", 4, 4,
     false, false,
     [](Call c) {
         const std::string found = c.s.GetField(c[0], c[1], c[2]);
         if (!SameValue(c.text(3), found)) ExpectFail(c[1] + "." + c[2] + " of " + c[0], c.text(3), found);
     }},
    {"expect pref", "KEY VALUE", "the store holds VALUE at KEY (a text with or without its quotes)", 2, 2, false, false,
     ExpectPref},
    {"expect no-pref", "KEY", "the store holds nothing at KEY", 1, 1, false, false,
     [](Call c) {
         if (c.s.store.HasKey(c.text(0))) ExpectFail("no pref", c.text(0), c.s.PrefValue(c.text(0)));
     }},
    {"expect scene", "NAME", "the scene playing", 1, 1, false, false,
     [](Call c) {
         if (c.e.activeSceneName() != c.text(0)) ExpectFail("scene", c.text(0), c.e.activeSceneName());
     }},
    {"expect log", "\"SUBSTRING\"", "a line of the game's log holds SUBSTRING", 1, 1, false, false,
     [](Call c) {
         if (!c.e.log().Contains(c.text(0))) ExpectFail("a log line containing", Quote(c.text(0)), "none");
     }},
    {"expect online", "FIELD VALUE", "the online session's FIELD (connection, code, phase, turn, winner...) reads VALUE",
     2, 2, false, false, [](Call c) { OnlineField(c, true); }},
    {"expect leaderboard", "NAME VALUE", "the latest score reported to the local leaderboard NAME (total_wins)", 2, 2,
     false, false, ExpectLeaderboard},
    {"expect host-called", "METHOD [ARGS]", "the game called the host method (with exactly these arguments when given)",
     1, kAny, false, false, ExpectHostCalled},
    {"expect url", "\"URL\"", "the game opened this link (a store page, a browser)", 1, 1, false, false, ExpectUrl},
    {"expect no-url", "", "the game opened no link", 0, 0, false, false,
     [](Call c) {
         if (!c.e.device().openedUrls().empty()) ExpectFail("no link", "opened", "the links " + OpenedUrls(c.e));
     }},
    // --- what get, echo, dump, prefs and leaderboards print
    {"get active", "PATH", "prints 1 when the object is active, 0 when it is not", 1, 1, false, false,
     [](Call c) { c.s.out << (c.s.Need(c[0]).activeInHierarchy() ? 1 : 0) << '\n'; }},
    {"get interactable", "PATH", "prints 1 when the control answers taps, 0 when not", 1, 1, false, false,
     [](Call c) { c.s.out << (c.s.Interactable(c.s.Need(c[0])) ? 1 : 0) << '\n'; }},
    {"get text", "PATH", "prints the object's text", 1, 1, false, false,
     [](Call c) { c.s.out << ScriptDriverState::TextOf(c.s.Need(c[0])) << '\n'; }},
    {"get field", "PATH COMPONENT FIELD", "prints the field", 3, 3, false, false,
     [](Call c) { c.s.out << c.s.GetField(c[0], c[1], c[2]) << '\n'; }},
    {"get pref", "KEY", "prints the stored value (empty when none)", 1, 1, false, false,
     [](Call c) {
         // Prints a stored text without its quotes, so an absent key and an empty text both give
         // an empty line. `expect no-pref` tells them apart.
         const std::string v = c.s.PrefValue(c.text(0));
         c.s.out << (IsQuoted(v) ? Unquote(v) : v) << '\n';
     }},
    {"get online", "FIELD", "prints the online session's FIELD (connection, code, seat, phase, turn, winner...)", 1, 1,
     false, false, [](Call c) { OnlineField(c, false); }},
    {"get leaderboard", "NAME", "prints the latest score reported to NAME (empty when none)", 1, 1, false, false,
     [](Call c) { c.s.out << c.s.LatestScore(c.text(0)) << '\n'; }},
    {"get scene", "", "prints the scene playing", 0, 0, false, false,
     [](Call c) { c.s.out << c.e.activeSceneName() << '\n'; }},
    {"echo", "TEXT", "prints the rest of the line", 0, kAny, false, false, Echo},
    {"dump", "[PATH]", "prints the active objects (under PATH) with their components' fields", 0, 1, false, false,
     [](Call c) {
         if (c.size() > 0) c.s.Dump(c.s.Need(c[0]), 0);
         else
             for (Object* r : c.e.Roots()) c.s.Dump(*r, 0);
     }},
    {"prefs", "", "prints every stored key and value", 0, 0, false, false,
     [](Call c) {
         for (const auto& entry : c.s.store.Entries())
             c.s.out << entry.key << '=' << (entry.isText ? Quote(entry.textValue) : std::to_string(entry.intValue)) << '\n';
     }},
    {"leaderboards", "", "prints every board: latest and best, with their UTC times", 0, 0, false, false, Leaderboards},
};

// The first word of the commands named by two ("expect active", "get text"),
// and what a line that names none of them says.
constexpr std::pair<std::string_view, std::string_view> kGroups[] = {{"expect", "expectation"}, {"get", "get"}};

// kAny as the maximum lifts the upper limit only: `expect host-called` takes one argument or more,
// never none.
bool Allowed(const ScriptCommand& command, std::size_t count) {
    const auto n = static_cast<int>(count);
    return n >= command.minArguments && (command.maxArguments == kAny || n <= command.maxArguments);
}

// Relies on the names in the table having exactly one blank between words: "start" is one word,
// "expect text" two. The callers drop that many words to reach the arguments.
std::size_t NameWords(const ScriptCommand& command) {
    return static_cast<std::size_t>(std::count(command.name.begin(), command.name.end(), ' ')) + 1;
}

} // namespace

// The table is a constant of the program, so this view and the pointers from FindScriptCommand
// stay valid after the driver is gone.
std::span<const ScriptCommand> ScriptCommands() { return kCommands; }

// Joins the first words with single blanks before comparing, so extra blanks in the script do not
// matter. Table order has no effect, as no name in it is the start of another's words: "expect"
// and "get" alone are not commands. Returns nullptr for no words or an unknown name.
const ScriptCommand* FindScriptCommand(const std::vector<std::string>& words) {
    if (words.empty()) return nullptr;
    for (const ScriptCommand& command : kCommands) {
        const std::size_t n = NameWords(command);
        if (words.size() < n) continue;
        std::string named = words[0];
        for (std::size_t i = 1; i < n; ++i) named += " " + words[i];
        if (named == command.name) return &command;
    }
    return nullptr;
}

// The reverse of Words followed by Unquote: text holding a blank, quote or backslash is wrapped
// and escaped, so a "b" becomes "a \"b\"". Empty text becomes two quote marks, as it would
// otherwise vanish from the line.
std::string ScriptWord(std::string_view text) {
    if (!text.empty() && text.find_first_of(" \t\"\\") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ScriptLine(std::string_view command, const std::vector<std::string>& arguments) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const ScriptCommand& c) { return c.name == command; });
    // A wrong name or count here is an error in the calling code and not in a script, so it is an
    // invalid_argument and not a Failure.
    if (found == std::end(kCommands)) throw std::invalid_argument("no driver command " + std::string(command));
    if (!Allowed(*found, arguments.size()))
        throw std::invalid_argument("driver command " + std::string(command) + " takes " +
                                    std::string(found->arguments) + ", not " + std::to_string(arguments.size()) +
                                    " arguments");
    std::string line(command);
    // Words are joined as they are, without quoting. The caller must pass them in script form,
    // through ScriptWord where needed, or a blank inside one would split it into two arguments.
    for (const auto& word : arguments) line += " " + word;
    return line;
}

void PrintScriptCommands(std::ostream& out) {
    // The help lines start in one column, just past the longest name and arguments.
    constexpr std::size_t kColumn = 41;
    for (const ScriptCommand& c : kCommands) {
        std::string usage(c.name);
        if (!c.arguments.empty()) usage += " " + std::string(c.arguments);
        // Pads up to the column, or by one blank when the usage already reaches it: "start
        // [SCENE]" has 13 characters and gets 28 blanks, while one of 45 would just push its help
        // to the right. Nothing is cut off.
        usage.resize(std::max(usage.size() + 1, kColumn), ' ');
        out << usage << "# " << c.help << '\n';
    }
}
ScriptDriver::ScriptDriver(PreferenceStore& store, std::ostream& out, std::ostream& err, LeaderboardStore* leaderboards)
    : state_(std::make_unique<ScriptDriverState>(store, out, err, leaderboards)) {}
// Defined here because destroying the unique_ptr needs the full ScriptDriverState, which this file
// defines.
ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::UseHost(std::unique_ptr<HostActivity> host) {
    // The engine is left with a host in every case, so null means the quiet one.
    if (!host) host = std::make_unique<NoHostActivity>();
    // The engine is switched over before the assignment below destroys the old host. The other way
    // round it would hold a dead pointer in between. Moving the unique_ptr does not change the
    // address given here.
    SetHostActivity(state_->engine, host.get());
    state_->host = std::move(host);
}

Engine& ScriptDriver::engine() { return state_->engine; }

// Any negative number lifts the cap. The limit covers the whole run, frames already played
// included, and 0 refuses even the one frame that `start` plays.
void ScriptDriver::LimitFrames(long long frames) { state_->frameLimit = frames < 0 ? -1 : frames; }

long long ScriptDriver::framesPlayed() const { return state_->framesPlayed; }

// Null once UseHost has put another kind of host in place, so callers must check.
ScriptHost* ScriptDriver::scriptHost() { return dynamic_cast<ScriptHost*>(state_->host.get()); }

int ScriptDriver::RunFile(const std::string& path) {
    if (path == "-") return Run(std::cin);
    std::error_code ec;
    // Tested before opening, since on Linux a folder can be opened as a stream and would fail only
    // when read. The error code overload does not throw; a path that does not exist gives false
    // and fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        state_->err << "cannot read script " << path << ": it is a folder\n" << std::flush;
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        state_->err << "cannot read script " << path << '\n' << std::flush;
        return 2;
    }
    return Run(in);
}

int ScriptDriver::Run(std::istream& in) {
    // A fixed buffer, so that a line with no end never grows without bound.
    std::vector<char> buffer(kMaxLineBytes + 1);
    // Counts blank and comment lines too, so that the numbers in messages match those an editor
    // shows.
    int number = 0;
    for (;;) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) {
            state_->err << "cannot read the script after line " << number << '\n' << std::flush;
            return 2;
        }
        // A failure without the end of input means that the buffer filled up before a line break
        // came. A line of exactly kMaxLineBytes still fits. The count has not moved on yet, hence
        // the + 1 in the message.
        if (in.fail() && !in.eof()) {
            state_->err << "line " << number + 1 << ": longer than " << kMaxLineBytes << " bytes\n" << std::flush;
            return 2;
        }
        if (in.fail()) return 0;  // The end, with nothing after the last line break.
        // gcount counts the line break when one was read.
        std::string line(buffer.data(), static_cast<std::size_t>(in.gcount() - (in.eof() ? 0 : 1)));
        ++number;
        // The file is opened in binary mode, so a script with Windows line ends still has its
        // carriage return here; left on, it would become part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const int code = RunLine(line, number); code != 0) return code;
        // A last line without a line break sets the end flag but not the fail flag, so it has been
        // run above before the loop ends here.
        if (in.eof()) return 0;
    }
}


namespace {
// Throws where RunLine would print, so that Await can read the code and decide whether to go on.
// It makes no check that the game is started, as `await` itself already needs that.
void RunNested(ScriptCall& c, const std::vector<std::string>& words) {
    const ScriptCommand* command = FindScriptCommand(words);
    if (!command) throw Failure{2, "unknown expectation: " + (words.size() > 1 ? words[1] : words[0])};
    ScriptCall call{c.s, c.e, *command, c.line, c.lineNumber,
                    std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(NameWords(*command)), words.end())};
    if (!Allowed(*command, call.size())) call.Usage();
    command->run(call);
}
} // namespace

int ScriptDriver::RunLine(const std::string& line, int lineNumber) {
    ScriptDriverState& s = *state_;
    try {
        // A comment is skipped before its words are read: it may hold anything.
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') return 0;
        const std::vector<std::string> words = Words(line);
        const ScriptCommand* command = FindScriptCommand(words);
        if (!command) {
            // Reached when no command matched. A line that begins with `expect` or `get` gets a
            // message about its second word, which is the one to correct. words[0] exists, since
            // the line holds something other than blanks.
            for (const auto& [group, what] : kGroups)
                if (words[0] == group) {
                    if (words.size() < 2) throw Failure{2, "usage: " + words[0] + " WHAT ..."};
                    throw Failure{2, "unknown " + std::string(what) + ": " + words[1]};
                }
            throw Failure{2, "unknown command: " + words[0]};
        }
        ScriptCall call{s, s.engine, *command, line, lineNumber,
                        std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(NameWords(*command)), words.end())};
        // The count is checked before the handler runs and before the test for a started game, so
        // a malformed line shows its usage even when it also comes too early.
        if (!Allowed(*command, call.size())) call.Usage();
        if (command->needsStart && !s.started) throw Failure{2, words[0] + " needs the game started (start)"};
        command->run(call);
    } catch (const Failure& f) {
        // Printed output goes out before the error, so the two keep their order when both streams
        // end up in one place.
        s.out << std::flush;
        s.err << "line " << lineNumber << ": " << f.message << '\n' << std::flush;
        // Failure does not derive from std::exception, so it needs this handler of its own; the
        // one below takes what the game or the libraries throw and always gives 2.
        return f.code;
    } catch (const std::exception& ex) {
        s.out << std::flush;
        s.err << "line " << lineNumber << ": the game stopped: " << ex.what() << '\n' << std::flush;
        return 2;
    }
    // Flushed after every line, so that a program reading the output through a pipe gets each
    // answer before it sends the next command.
    s.out << std::flush;
    return 0;
}

} // namespace ff
