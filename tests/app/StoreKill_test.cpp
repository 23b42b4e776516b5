// The menu's purchases, the chest and the roulette survive the game being
// killed at any moment: `facefold --script` plays them one after another on a
// store file and prints the balance after each, and is killed (SIGKILL) at a
// moment drawn from a fixed seed, hundreds of times. After each kill the file
// must hold a whole number of them: no coin taken without its item, no prize
// spent unpaid, nothing paid twice, and every one acknowledged before the kill.
// Also: a file-size limit (`ulimit -f`) makes saving fail, not the game die.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqlitePreferenceStore.hpp"
#include "../platform/store/StoreFaults.hpp"

namespace ff {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kFirstAckGuard = std::chrono::seconds(30);
constexpr const char* kNow = "2026-12-23T10:00:00Z";
constexpr const char* kNowText = "2026-12-23 10:00:00";
constexpr const char* kLater = "2030-01-01 00:00:00";
constexpr int kStartCoins = 100000;

// One game process running a script, its standard output read here.
class Game {
public:
    Game(const fs::path& script, const fs::path& store, rlim_t fileSizeLimit = RLIM_INFINITY) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string binary = FACEFOLD_BINARY;
        std::vector<std::string> args = {binary, "--script", script.string(), "--prefs", store.string()};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // The game's own handling of the signal is what is tested.
            ::signal(SIGXFSZ, SIG_DFL);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Game() {
        Kill();
        if (out_ >= 0) ::close(out_);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Started() const { return pid_ > 0 && out_ >= 0; }

    /// Reads output until `deadline` or until `lines` lines in all; false when it ended first.
    bool ReadUntil(Clock::time_point deadline, std::size_t lines) {
        while (Lines().size() < lines) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return true;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    /// Kills the game at once and reads what it printed before; its wait status.
    int Kill() {
        if (pid_ <= 0) return status_;
        ::kill(pid_, SIGKILL);
        return Wait();
    }

    /// Waits for the game to end by itself and reads all it printed; its wait status.
    int Wait() {
        if (pid_ <= 0) return status_;
        char buffer[4096];
        ssize_t n = 0;
        while (out_ >= 0 && (n = ::read(out_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<std::size_t>(n));
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
        return status_;
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = text_.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text_.substr(at, end - at));
        return lines;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    std::string text_;
};

using Prefs = std::map<std::string, PreferenceEntry>;

Prefs Stored(const fs::path& file) {
    std::string notice;
    auto store = SqlitePreferenceStore::Open(file, notice);
    EXPECT_NE(store, nullptr) << notice;
    EXPECT_EQ(notice, "") << "the file is used as it is, never moved aside";
    Prefs prefs;
    if (store)
        for (PreferenceEntry& e : store->Entries()) prefs[e.key] = e;
    return prefs;
}

int Int(const Prefs& p, const std::string& key) {
    const auto it = p.find(key);
    return it == p.end() ? 0 : it->second.intValue;
}
std::string Text(const Prefs& p, const std::string& key) {
    const auto it = p.find(key);
    return it == p.end() ? "" : it->second.textValue;
}
int OwnedColours(const Prefs& p) {
    int n = 0;
    for (int c = 0; c < 14; ++c) n += Int(p, "BOARD_COLOR_" + std::to_string(c));
    return n;
}

// What the game printed: each acknowledged step is "echo TAG" then the balance.
struct Acks {
    std::vector<std::string> tags;
    std::vector<int> coins;
};

Acks Parse(const std::vector<std::string>& lines) {
    Acks acks;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        acks.tags.push_back(lines[i]);
        acks.coins.push_back(std::stoi(lines[i + 1]));
    }
    return acks;
}

struct KillCase {
    const char* name;
    int kills;
    // The script's steps after `start`; each ends in an acknowledgement.
    std::function<void(std::ostream&)> steps;
    // Checks the file after a kill against what was acknowledged before it.
    std::function<void(const Prefs&, const Acks&)> check;
};

std::ostream& operator<<(std::ostream& out, const KillCase& c) { return out << c.name; }

void Ack(std::ostream& out, const std::string& tag) { out << "echo " << tag << "\nget pref COINS\n"; }

const KillCase kKillCases[] = {
    {"Purchases", 100,
     [](std::ostream& out) {
         // Colours 0 and 1 are owned from the first start: 2 to 13 are for sale.
         out << "tap //SetGamePlayers_2\ntap //Player1ChangeColor_+1\n";
         for (int n = 2; n < 14; ++n) {
             out << "tap //Player1ChangeColor_+1\ncall //menuControl menuControl BuyColorP1\n";
             Ack(out, "colour");
         }
         for (int n = 1; n < 3; ++n) {
             out << "tap //ChangeBoard_+1\ncall //menuControl menuControl BuyBoard\n";
             Ack(out, "board");
         }
     },
     [](const Prefs& p, const Acks& acks) {
         const int colours = OwnedColours(p) - 2;
         const int boards = Int(p, "BOARD_1") + Int(p, "BOARD_2");
         EXPECT_EQ(Int(p, "COINS") + 20 * colours + 100 * boards, kStartCoins)
             << "every coin paid bought an item, every item was paid once (" << colours << " colours, " << boards
             << " boards)";
         EXPECT_GE(colours + boards, static_cast<int>(acks.tags.size())) << "an acknowledged purchase is gone";
     }},
    {"Chests", 80,
     [](std::ostream& out) {
         for (int n = 0; n < 60; ++n) {
             out << "call //panelGifts giftsController resetChest\n";
             Ack(out, "reset");
             out << "call //panelGifts giftsController LootChest\n";
             Ack(out, "loot");
         }
     },
     [](const Prefs& p, const Acks& acks) {
         const int coins = Int(p, "COINS");
         EXPECT_EQ(coins - Int(p, "HISTORY_COINS"), 0) << "every coin gained counts as earned";
         const int last = acks.coins.empty() ? kStartCoins : acks.coins.back();
         const bool resetLast = !acks.tags.empty() && acks.tags.back() == "reset";
         const std::string next = Text(p, "NEXT_CHEST");
         if (coins == last) {
             // No chest beyond the acknowledged ones: locked only if the last one was a loot.
             if (resetLast) {
                 EXPECT_EQ(next, kNowText) << "a chest locked unpaid";
             }
         } else {
             EXPECT_TRUE(resetLast) << "paid without being acknowledged twice over";
             EXPECT_GE(coins - last, 20);
             EXPECT_LE(coins - last, 35);
             EXPECT_NE(next, kNowText) << "a chest paid and still open";
         }
     }},
    {"Roulette", 80,
     [](std::ostream& out) {
         for (int n = 0; n < 25; ++n) {
             // Every colour unowned and the chest far away, so every prize shows in the file.
             for (int c = 0; c < 14; ++c) out << "pref-int BOARD_COLOR_" << c << " 0\n";
             out << "pref-text NEXT_CHEST \"" << kLater << "\"\npref-int GAMES_DONE 5\n";
             Ack(out, "armed");
             out << "call //panelGifts giftsController StartOrStopRoulette\nwait 0.3\n"
                    "call //panelGifts giftsController StartOrStopRoulette\n";
             Ack(out, "spun");
         }
     },
     [](const Prefs& p, const Acks& acks) {
         const int coins = Int(p, "COINS");
         EXPECT_EQ(coins - Int(p, "HISTORY_COINS"), 0) << "every coin gained counts as earned";
         if (acks.tags.empty() || acks.tags.back() != "armed") return;
         const int last = acks.coins.back();
         const bool prized = coins != last || Text(p, "NEXT_CHEST") == kNowText || OwnedColours(p) > 0;
         if (Int(p, "GAMES_DONE") == 0) {
             EXPECT_TRUE(prized) << "the spin was spent and its prize not paid";
         } else {
             EXPECT_FALSE(prized) << "a prize paid for a spin still to come";
         }
     }},
};

class StoreKill : public ::testing::TestWithParam<KillCase> {};

INSTANTIATE_TEST_SUITE_P(Menu, StoreKill, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_P(StoreKill, AKillAtAnyMomentLeavesAWholeNumberOfThem) {
    const KillCase& c = GetParam();
    testing::TempDir dir;
    const fs::path store = dir.path() / "prefs.db";
    const fs::path script = dir.path() / "steps.ffs";
    std::size_t steps = 0;
    {
        std::ostringstream text;
        text << "seed 3\nnow " << kNow << "\nstart\n";
        c.steps(text);
        for (std::size_t at = 0; (at = text.str().find("\necho ", at)) != std::string::npos; ++at) ++steps;
        std::ofstream(script) << text.str();
    }
    std::mt19937 random(20261224);
    int killedMidway = 0;
    for (int run = 0; run < c.kills; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run + 1));
        fs::remove(store);
        {
            std::string notice;
            auto fresh = SqlitePreferenceStore::Open(store, notice);
            ASSERT_NE(fresh, nullptr) << notice;
            fresh->SetInt("COINS", kStartCoins);
            fresh->SetInt("HISTORY_COINS", kStartCoins);
        }
        Game game(script, store);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.ReadUntil(Clock::now() + kFirstAckGuard, 2)) << "the game ended before its first step";
        game.ReadUntil(Clock::now() + std::chrono::microseconds(random() % 40000), static_cast<std::size_t>(-1));
        game.Kill();
        const Acks acks = Parse(game.Lines());
        killedMidway += !acks.tags.empty() && acks.tags.size() < steps ? 1 : 0;
        c.check(Stored(store), acks);
        if (HasFailure()) return;
    }
    // The kills must have fallen among the steps, or the test showed nothing.
    EXPECT_GT(killedMidway, c.kills / 2);
}

TEST(StoreFileSizeLimit, AWriteAboveTheLimitFailsAndTheGamePlaysOn) {
    testing::TempDir dir;
    const fs::path store = dir.path() / "prefs.db";
    const fs::path script = dir.path() / "big.ffs";
    {
        std::ofstream out(script);
        out << "start\n";
        // Far more than the limit below: the file must grow past it.
        for (int n = 0; n < 40; ++n) out << "pref-text BIG" << n << " \"" << std::string(4000, 'a' + n % 26) << "\"\n";
        out << "pref-int COINS 5\nexpect pref COINS 5\necho alive\n";
    }
    Game game(script, store, 64 * 1024);
    ASSERT_TRUE(game.Started());
    const int status = game.Wait();
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(game.Lines(), std::vector<std::string>{"alive"});
}

} // namespace
} // namespace ff
