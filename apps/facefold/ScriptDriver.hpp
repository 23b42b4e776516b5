#pragma once
#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class Engine;
class HostActivity;
class LeaderboardStore;
class PreferenceStore;
class ScriptHost;
struct ScriptCall;
struct ScriptDriverState;

/// One command of the driver's scripts: how a line names it, the arguments
/// that follow, its help line and what runs it. ScriptCommands() is the one
/// list of them: the driver runs lines by it, the soak writes its lines
/// through it (ScriptLine) and the help and the README list it.
struct ScriptCommand {
    /// No upper limit on the arguments.
    static constexpr int kAny = -1;

    /// The words that name it: "tap", or "expect active" for one of a group.
    std::string_view name;
    /// The arguments as the help writes them: "PATH|X,Y", "[SCENE]".
    std::string_view arguments;
    /// What it does, in one line.
    std::string_view help;
    int minArguments = 0;
    int maxArguments = 0; // or kAny
    /// Refused (exit 2) before `start`.
    bool needsStart = false;
    /// The soak may draw it as a step of its random sessions.
    bool soakDraws = false;
    /// Runs a line that names it with an allowed number of arguments; throws
    /// the driver's failure (exit 1 or 2).
    void (*run)(ScriptCall&) = nullptr;
};

/// Every command, in the order the help lists them.
std::span<const ScriptCommand> ScriptCommands();

/// The command named by the first words of a line ("expect gone //x" names
/// "expect gone"), or nullptr.
const ScriptCommand* FindScriptCommand(const std::vector<std::string>& words);

/// `text` as one word of a line: as it is, or quoted (with \" and \\) when
/// it is empty or holds a blank, a quote or a backslash.
std::string ScriptWord(std::string_view text);

/// The line that runs `command` with `arguments`, each already one word
/// (ScriptWord, a path, a number). Throws std::invalid_argument when the
/// table has no such command or refuses that many arguments.
std::string ScriptLine(std::string_view command, const std::vector<std::string>& arguments = {});

/// Lists the commands, one a line: the name and arguments, padded to a
/// column, then "# " and the help line. The README shows this very list.
void PrintScriptCommands(std::ostream& out);

/// Runs the game without a window from a script: one command a line, the
/// clock advanced only by the script, so that a run replays exactly.
/// Exit codes: 0 every expectation held, 1 an expectation failed, 2 a line
/// was malformed or named an unknown command.
class ScriptDriver {
public:
    /// `store` is the preference store the game will use (in memory unless
    /// the caller opened a file); `out` gets what get/echo/dump/prefs print and
    /// `err` the failures and the game's log. The game services are local
    /// leaderboards, the player signed in, kept in `leaderboards` (the
    /// store's file) or, when it is null, in memory for the run.
    ScriptDriver(PreferenceStore& store, std::ostream& out, std::ostream& err, LeaderboardStore* leaderboards = nullptr);
    ~ScriptDriver();

    /// The longest line a script may hold, in bytes.
    static constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;

    /// Runs every line of `in` (flushing after each command) and returns the
    /// exit code; stops at the first failure. A script that cannot be read to
    /// its end (a read error, a line longer than kMaxLineBytes) is exit 2.
    int Run(std::istream& in);
    /// Runs the script in the file at `path` ("-": standard input) as Run
    /// does; a folder or a file that cannot be opened is exit 2.
    int RunFile(const std::string& path);
    /// Runs one line; returns 0, 1 or 2 as Run does.
    int RunLine(const std::string& line, int lineNumber);

    /// Caps the frames the whole run may play, for a caller that runs scripts
    /// it did not write (a fuzzer): every wait of up to an hour is allowed, but
    /// the line that would take the run past `frames` frames in all (from
    /// `start`, `wait`, `tap`, `back`, the host commands) plays none of them
    /// and is exit 2. Negative: no cap (the default).
    void LimitFrames(long long frames);
    /// Frames played so far in this run.
    long long framesPlayed() const;

    Engine& engine();
    /// The script host the host commands drive, or nullptr when another host is in use.
    ScriptHost* scriptHost();
    /// Replaces the host (the script host unless set; nullptr: none). The
    /// host commands need the script host.
    void UseHost(std::unique_ptr<HostActivity> host);

private:
    std::unique_ptr<ScriptDriverState> state_;
};

} // namespace ff
