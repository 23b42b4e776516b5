#include "ScriptDriver.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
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

namespace ff {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// An hour of game time: longer than anything in a match, and still a run
// that ends in seconds.
constexpr double kMaxWaitSeconds = 3600.0;

/// A failed expectation (exit 1) or a malformed line (exit 2).
struct Failure {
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
        if (quoted && c == '\\' && i + 1 < line.size()) {
            current += c;
            current += line[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t')) {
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
    if (word.size() < 2 || word.front() != '"' || word.back() != '"') return word;
    std::string out;
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == '\\' && i + 2 < word.size()) ++i;
        out += word[i];
    }
    return out;
}

bool IsQuoted(const std::string& word) { return word.size() >= 2 && word.front() == '"' && word.back() == '"'; }

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

bool ParseScore(const std::string& text, std::int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && errno == 0;
}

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
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        if (!ParseNumber(a[i], x) || !ParseNumber(b[i], y)) return false;
        if (std::abs(x - y) > 1e-4 * std::max(1.0, std::abs(x))) return false;
    }
    return true;
}

} // namespace

struct ScriptDriver::State {
    PreferenceStore& store;
    std::ostream& out;
    std::ostream& err;
    // Before the engine, so that the engine never holds a host that is gone.
    std::unique_ptr<HostActivity> host = std::make_unique<ScriptHost>();
    Engine engine;
    MemoryLeaderboardStore runBoards;
    // After the engine: it stops being the engine's services before the engine goes.
    std::unique_ptr<LocalGameServices> services;
    bool started = false;
    std::map<int, glm::vec2> heldTouches;
    long long frameLimit = -1; // no cap
    long long framesPlayed = 0;

    struct PendingSet {
        std::string path, component, field, value;
        int line;
    };
    std::vector<PendingSet> pendingSets;
    std::vector<Failure> buildFailures;

    State(PreferenceStore& s, std::ostream& o, std::ostream& e, LeaderboardStore* boards)
        : store(s), out(o), err(e) {
        engine.SetPrefs(&store);
        engine.SetHostActivity(host.get());
        services = UseLocalGameServices(engine, boards ? *boards : runBoards);
        ConfigureHeadless(engine);
        engine.log().SetSink([this](const std::string& line) { err << line << '\n' << std::flush; });
        engine.onSceneBuilt = [this](Engine&, const std::string&) {
            // Settings given before the start count as the scene's own.
            for (const auto& p : pendingSets) {
                try {
                    SetField(p.path, p.component, p.field, p.value);
                } catch (const Failure& f) {
                    buildFailures.push_back({f.code, "line " + std::to_string(p.line) + ": " + f.message});
                }
            }
            pendingSets.clear();
        };
    }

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
        if (std::string problem = f->set(value); !problem.empty()) throw Failure{2, "set " + field + ": " + problem};
    }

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
        if (frameLimit >= 0 && count > frameLimit - framesPlayed)
            throw Failure{2, "the run may play " + std::to_string(frameLimit) + " frames in all; this line would take it to " +
                                 std::to_string(framesPlayed + count)};
        for (long long i = 0; i < count; ++i) {
            engine.Tick(kFrame);
            ++framesPlayed;
        }
    }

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

ScriptDriver::ScriptDriver(PreferenceStore& store, std::ostream& out, std::ostream& err, LeaderboardStore* leaderboards)
    : state_(std::make_unique<State>(store, out, err, leaderboards)) {}
ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::UseHost(std::unique_ptr<HostActivity> host) {
    if (!host) host = std::make_unique<NoHostActivity>();
    state_->engine.SetHostActivity(host.get());
    state_->host = std::move(host);
}

Engine& ScriptDriver::engine() { return state_->engine; }

void ScriptDriver::LimitFrames(long long frames) { state_->frameLimit = frames < 0 ? -1 : frames; }

long long ScriptDriver::framesPlayed() const { return state_->framesPlayed; }

ScriptHost* ScriptDriver::scriptHost() { return dynamic_cast<ScriptHost*>(state_->host.get()); }

int ScriptDriver::RunFile(const std::string& path) {
    if (path == "-") return Run(std::cin);
    std::error_code ec;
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
    int number = 0;
    for (;;) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad()) {
            state_->err << "cannot read the script after line " << number << '\n' << std::flush;
            return 2;
        }
        if (in.fail() && !in.eof()) {
            state_->err << "line " << number + 1 << ": longer than " << kMaxLineBytes << " bytes\n" << std::flush;
            return 2;
        }
        if (in.fail()) return 0;  // The end, with nothing after the last line break.
        // gcount counts the line break when one was read.
        std::string line(buffer.data(), static_cast<std::size_t>(in.gcount() - (in.eof() ? 0 : 1)));
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const int code = RunLine(line, number); code != 0) return code;
        if (in.eof()) return 0;
    }
}

int ScriptDriver::RunLine(const std::string& line, int lineNumber) {
    State& s = *state_;
    Engine& e = s.engine;
    auto fail = [&](const Failure& f) {
        s.err << "line " << lineNumber << ": " << f.message << '\n' << std::flush;
        return f.code;
    };
    try {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') return 0;
        const auto w = Words(line);
        const std::string& cmd = w[0];
        auto need = [&](std::size_t min, std::size_t max, const char* usage) {
            if (w.size() < min + 1 || w.size() > max + 1) throw Failure{2, std::string("usage: ") + usage};
        };
        auto integer = [&](const std::string& text) {
            int v = 0;
            if (!field_text::Parse(text, v)) throw Failure{2, "not an integer: " + text};
            return v;
        };
        auto needStarted = [&] {
            if (!s.started) throw Failure{2, cmd + " needs the game started (start)"};
        };
        auto expectFail = [&](const std::string& what, const std::string& expected, const std::string& found) {
            throw Failure{1, "expected " + what + " " + expected + ", found " + found};
        };

        if (cmd == "seed") {
            need(1, 1, "seed N");
            e.random().Seed(static_cast<std::uint32_t>(integer(w[1])));
        } else if (cmd == "now") {
            need(1, 1, "now 2026-12-23T10:00:00Z");
            const auto at = date_time_text::Parse(w[1]);
            if (!at) throw Failure{2, "not a UTC instant: " + w[1]};
            // Exactly this instant now, fractions and all, and on from it with
            // the script's waits (whole seconds would leave the fraction of the
            // time already ticked on the clock).
            const double base = static_cast<double>(*at);
            const double ticked = e.time().realtimeSinceStartup;
            e.SetWallClock([&e, base, ticked] { return base + (e.time().realtimeSinceStartup - ticked); });
        } else if (cmd == "language") {
            need(1, 1, "language NAME");
            e.device().SetSystemLanguage(Unquote(w[1]));
        } else if (cmd == "network") {
            need(1, 1, "network on|off");
            if (w[1] != "on" && w[1] != "off") throw Failure{2, "usage: network on|off"};
            e.device().SetNetworkReachable(w[1] == "on");
        } else if (cmd == "signed-in") {
            need(1, 1, "signed-in on|off");
            if (w[1] != "on" && w[1] != "off") throw Failure{2, "usage: signed-in on|off"};
            s.services->SignIn(w[1] == "on");
        } else if (cmd == "pref-int") {
            need(2, 2, "pref-int KEY N");
            s.store.SetInt(Unquote(w[1]), integer(w[2]));
        } else if (cmd == "pref-text") {
            need(2, 2, "pref-text KEY \"TEXT\"");
            s.store.SetString(Unquote(w[1]), Unquote(w[2]));
        } else if (cmd == "start") {
            need(0, 1, "start [SCENE]");
            if (s.started) throw Failure{2, "the game is already started"};
            const std::string scene = w.size() > 1 ? Unquote(w[1]) : std::string();
            if (!scene.empty() && !e.HasScene(scene)) throw Failure{2, "no scene named " + scene};
            s.started = true;
            BootGame(e, scene);
            if (!s.buildFailures.empty()) throw s.buildFailures.front();
            // The first frame runs the scene's Start, so the script sees a started scene.
            s.Frames(1);
        } else if (cmd == "wait") {
            need(1, 1, "wait SECONDS");
            needStarted();
            double seconds = 0.0;
            if (!ParseNumber(w[1], seconds) || seconds < 0.0 || seconds > kMaxWaitSeconds)
                throw Failure{2, "not a number of seconds from 0 to " + field_text::Format(kMaxWaitSeconds) + ": " + w[1]};
            s.Frames(std::llround(seconds / kFrame));
        } else if (cmd == "tap") {
            need(1, 1, "tap PATH|X,Y");
            needStarted();
            // A point (pixels) taps whatever a finger there would reach: a
            // control that no path names on its own, such as one of twin siblings.
            glm::vec2 point{};
            if (w[1].find('/') != std::string::npos || !field_text::Parse(w[1], point)) {
                Object& target = s.Need(w[1]);
                if (!target.activeInHierarchy()) throw Failure{1, "cannot tap " + w[1] + ": it is inactive"};
                point = ui_layout::ScreenRect(target, e.screenSize).centre();
                Object* hit = ui::HitTest(e, point);
                bool inside = false;
                for (Object* o = hit; o && !inside; o = o->parent()) inside = o == &target;
                if (!inside) throw Failure{1, "tap " + w[1] + " hit " + (hit ? hit->Path() : std::string("nothing")) + " instead"};
            }
            e.input().Push({InputEvent::Type::TouchDown, 99, point, Key::Back});
            e.input().Push({InputEvent::Type::TouchUp, 99, point, Key::Back});
            s.Frames(1);
        } else if (cmd == "back") {
            need(0, 0, "back");
            needStarted();
            e.input().Push({InputEvent::Type::KeyDown, 0, {}, Key::Back});
            s.Frames(1);
            e.input().Push({InputEvent::Type::KeyUp, 0, {}, Key::Back});
        } else if (cmd == "touch") {
            need(1, 2, "touch X,Y [X,Y]");
            needStarted();
            for (std::size_t i = 1; i < w.size(); ++i) {
                glm::vec2 p{};
                if (!field_text::Parse(w[i], p)) throw Failure{2, "not a point X,Y: " + w[i]};
                const int id = static_cast<int>(i - 1);
                const bool held = s.heldTouches.count(id) != 0;
                e.input().Push({held ? InputEvent::Type::TouchMove : InputEvent::Type::TouchDown, id, p, Key::Back});
                s.heldTouches[id] = p;
            }
        } else if (cmd == "release") {
            need(0, 0, "release");
            for (const auto& [id, p] : s.heldTouches) e.input().Push({InputEvent::Type::TouchUp, id, p, Key::Back});
            s.heldTouches.clear();
        } else if (cmd == "expect") {
            if (w.size() < 2) throw Failure{2, "usage: expect WHAT ..."};
            const std::string& what = w[1];
            if (what == "active" || what == "inactive") {
                need(2, 2, "expect active|inactive PATH");
                Object* o = e.FindPath(w[2]);
                const bool active = o && o->activeInHierarchy();
                if (active != (what == "active"))
                    expectFail(w[2] + " to be", what, o ? (active ? "active" : "inactive") : "no such object");
            } else if (what == "interactable" || what == "not-interactable") {
                need(2, 2, "expect interactable|not-interactable PATH");
                const bool on = s.Interactable(s.Need(w[2]));
                if (on != (what == "interactable"))
                    expectFail(w[2] + " to be", what, on ? "interactable" : "not-interactable");
            } else if (what == "text") {
                need(3, 3, "expect text PATH \"TEXT\"");
                const std::string found = State::TextOf(s.Need(w[2]));
                if (found != Unquote(w[3])) expectFail("text of " + w[2], Quote(Unquote(w[3])), Quote(found));
            } else if (what == "pref") {
                need(3, 3, "expect pref KEY VALUE");
                const std::string key = Unquote(w[2]);
                const std::string found = s.PrefValue(key);
                // A text may be written with or without its quotes: "FR" or FR.
                const std::string bare = IsQuoted(found) ? Unquote(found) : found;
                if (found.empty() || bare != Unquote(w[3]))
                    expectFail("pref " + key, w[3], found.empty() ? "no value" : found);
            } else if (what == "no-pref") {
                need(2, 2, "expect no-pref KEY");
                const std::string key = Unquote(w[2]);
                if (s.store.HasKey(key)) expectFail("no pref", key, s.PrefValue(key));
            } else if (what == "leaderboard") {
                need(3, 3, "expect leaderboard NAME VALUE");
                const std::string board = Unquote(w[2]);
                std::int64_t expected = 0;
                if (!ParseScore(w[3], expected)) throw Failure{2, "not a whole score: " + w[3]};
                const std::string found = s.LatestScore(board);
                if (found != std::to_string(expected))
                    expectFail("leaderboard " + board, w[3], found.empty() ? "nothing reported" : found);
            } else if (what == "scene") {
                need(2, 2, "expect scene NAME");
                if (e.activeSceneName() != Unquote(w[2])) expectFail("scene", Unquote(w[2]), e.activeSceneName());
            } else if (what == "log") {
                need(2, 2, "expect log \"SUBSTRING\"");
                if (!e.log().Contains(Unquote(w[2]))) expectFail("a log line containing", Quote(Unquote(w[2])), "none");
            } else if (what == "url" || what == "no-url") {
                // The links the device was asked to open, as a store page or a browser would be.
                const auto& opened = e.device().openedUrls();
                std::string list;
                for (const auto& url : opened) list += (list.empty() ? "" : ", ") + Quote(url);
                if (what == "no-url") {
                    need(1, 1, "expect no-url");
                    if (!opened.empty()) expectFail("no link", "opened", "the links " + list);
                } else {
                    need(2, 2, "expect url \"URL\"");
                    const std::string wanted = Unquote(w[2]);
                    if (std::find(opened.begin(), opened.end(), wanted) == opened.end())
                        expectFail("the link", Quote(wanted) + " opened", list.empty() ? "no link opened" : "only " + list);
                }
            } else if (what == "host-called") {
                if (w.size() < 3) throw Failure{2, "usage: expect host-called METHOD [ARGS]"};
                const ScriptHost& host = s.NeedScriptHost("expect host-called");
                std::vector<std::string> args;
                for (std::size_t i = 3; i < w.size(); ++i) args.push_back(Unquote(w[i]));
                const std::string method = Unquote(w[2]);
                bool called = false;
                for (const auto& call : host.calls())
                    called = called || (call.method == method && (args.empty() || call.args == args));
                if (!called) {
                    std::string wanted = method;
                    for (const auto& a : args) wanted += " " + Quote(a);
                    expectFail("a host call", wanted, s.HostCalls());
                }
            } else if (what == "field") {
                need(5, 5, "expect field PATH COMPONENT FIELD VALUE");
                const std::string found = s.GetField(w[2], w[3], w[4]);
                if (!SameValue(Unquote(w[5]), found)) expectFail(w[3] + "." + w[4] + " of " + w[2], Unquote(w[5]), found);
            } else {
                throw Failure{2, "unknown expectation: " + what};
            }
        } else if (cmd == "set") {
            need(4, 4, "set PATH COMPONENT FIELD VALUE");
            if (s.started) s.SetField(w[1], w[2], w[3], Unquote(w[4]));
            else s.pendingSets.push_back({w[1], w[2], w[3], Unquote(w[4]), lineNumber});
        } else if (cmd == "get") {
            if (w.size() < 2) throw Failure{2, "usage: get WHAT ..."};
            const std::string& what = w[1];
            if (what == "active") {
                need(2, 2, "get active PATH");
                Object* o = e.FindPath(w[2]);
                s.out << (o && o->activeInHierarchy() ? 1 : 0) << '\n';
            } else if (what == "interactable") {
                need(2, 2, "get interactable PATH");
                s.out << (s.Interactable(s.Need(w[2])) ? 1 : 0) << '\n';
            } else if (what == "text") {
                need(2, 2, "get text PATH");
                s.out << State::TextOf(s.Need(w[2])) << '\n';
            } else if (what == "field") {
                need(4, 4, "get field PATH COMPONENT FIELD");
                s.out << s.GetField(w[2], w[3], w[4]) << '\n';
            } else if (what == "pref") {
                need(2, 2, "get pref KEY");
                std::string v = s.PrefValue(Unquote(w[2]));
                s.out << (IsQuoted(v) ? Unquote(v) : v) << '\n';
            } else if (what == "leaderboard") {
                need(2, 2, "get leaderboard NAME");
                s.out << s.LatestScore(Unquote(w[2])) << '\n';
            } else if (what == "scene") {
                need(1, 1, "get scene");
                s.out << e.activeSceneName() << '\n';
            } else {
                throw Failure{2, "unknown get: " + what};
            }
        } else if (cmd == "call") {
            need(3, 3, "call PATH COMPONENT METHOD");
            needStarted();
            const std::function<void()> method = s.NeedComponent(w[1], w[2]).FindMethod(w[3]);
            if (!method) throw Failure{2, w[2] + " has no method " + w[3]};
            method();
        } else if (cmd == "host-answer") {
            need(2, 2, "host-answer METHOD VALUE");
            s.NeedScriptHost(cmd).SetAnswer(Unquote(w[1]), Unquote(w[2]));
        } else if (cmd == "host-video") {
            need(1, 1, "host-video watched|closed");
            if (w[1] != "watched" && w[1] != "closed") throw Failure{2, "usage: host-video watched|closed"};
            needStarted();
            if (!s.NeedScriptHost(cmd).FinishVideo(e, w[1] == "watched"))
                throw Failure{1, "host-video " + w[1] + ": no reward video is playing (" + s.HostCalls() + ")"};
            s.Frames(1); // the host's report arrives with the next frame
        } else if (cmd == "host-send") {
            need(2, 3, "host-send OBJECT METHOD [VALUE]");
            needStarted();
            s.NeedScriptHost(cmd);
            e.host().Send({Unquote(w[1]), Unquote(w[2]), w.size() > 3 ? Unquote(w[3]) : std::string()});
            s.Frames(1);
        } else if (cmd == "echo") {
            const auto at = line.find("echo") + 4;
            const auto text = line.find_first_not_of(" \t", at);
            s.out << (text == std::string::npos ? "" : line.substr(text)) << '\n';
        } else if (cmd == "dump") {
            need(0, 1, "dump [PATH]");
            if (w.size() > 1) s.Dump(s.Need(w[1]), 0);
            else
                for (Object* r : e.Roots()) s.Dump(*r, 0);
        } else if (cmd == "prefs") {
            need(0, 0, "prefs");
            for (const auto& entry : s.store.Entries())
                s.out << entry.key << '=' << (entry.isText ? Quote(entry.textValue) : std::to_string(entry.intValue)) << '\n';
        } else if (cmd == "leaderboards") {
            need(0, 0, "leaderboards");
            for (const LeaderboardRecord& r : s.services->Leaderboards())
                s.out << r.board << " latest=" << r.latest << " (" << date_time_text::Format(r.latestUtc)
                      << ") best=" << r.best << " (" << date_time_text::Format(r.bestUtc) << ")\n";
        } else {
            throw Failure{2, "unknown command: " + cmd};
        }
    } catch (const Failure& f) {
        s.out << std::flush;
        return fail(f);
    } catch (const std::exception& ex) {
        s.out << std::flush;
        return fail({2, std::string("the game stopped: ") + ex.what()});
    }
    s.out << std::flush;
    return 0;
}

} // namespace ff
