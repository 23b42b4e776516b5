// The desktop's device services: links handed to the URL opener as one
// argument and without a shell, the openers reaped, and the network seen
// from the machine's interfaces.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/LinkOpener.hpp"
#include "platform/desktop/NetworkReachability.hpp"
#include "platform/host/StoreLink.hpp"
#include "platform/store/StoreFaults.hpp"

namespace ff::desktop {
namespace {

namespace fs = std::filesystem;

// A stand-in for the URL opener that writes its arguments, each followed by
// a NUL byte, into the file named by RECORD_TO.
fs::path WriteRecorder(const fs::path& folder) {
    const fs::path script = folder / "record-args";
    // printf repeats its format for each argument, so the NUL bytes mark where one argument ends
    // even if it contains spaces or newlines. Writing to a .part file and renaming it means the
    // record appears only once it is complete. The stream is a temporary, closed at the end of
    // this statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\000' \"$@\" > \"$RECORD_TO.part\" && mv \"$RECORD_TO.part\" \"$RECORD_TO\"\n";
    // The script is executed directly, so it needs the execute bit that a newly written file
    // lacks.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// Splits the record at its NUL bytes. "a", NUL, NUL gives {"a", ""}, so an empty argument is kept,
// while bytes after the last NUL are dropped. A missing file gives an empty list, which the
// callers' comparisons reject.
std::vector<std::string> Recorded(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> args;
    std::string current;
    for (const char c : bytes) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return args;
}

// Reaps until every child is done; a child that never ends fails the test
// rather than hanging it.
void ReapAll(LinkOpener& opener) {
    // Polls for roughly ten seconds at most: 1000 rounds of 10 ms, ending early once Reap returns
    // 0.
    for (int i = 0; i < 1000 && opener.Reap() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A failed assertion leaves only this helper; the calling test carries on with its own checks.
    ASSERT_EQ(opener.Reap(), 0u) << "an opener did not end";
}

TEST(LinkOpener, PassesTheLinkAsOneArgumentWithoutAShellAndLeavesNoZombie) {
    testing::TempDir dir;
    const fs::path record = dir.path() / "args";
    ::setenv("RECORD_TO", record.c_str(), 1);
    LinkOpener opener(WriteRecorder(dir.path()).string());
    // This file is never created by the test itself. It appears only if a shell interprets one of
    // the links below and runs the touch command inside.
    const std::string pwned = (dir.path() / "pwned").string();
    // The links cover command separators, a pipe, both forms of command substitution, quotes, a
    // newline and the empty link, which must still arrive as one empty argument.
    const std::string links[] = {
        "market://details?id=x;touch " + pwned,
        "market://details?id=x && touch " + pwned + " | cat",
        "https://example.org/$(touch " + pwned + ")`touch " + pwned + "`",
        "file:///tmp/a page with 'quotes' and \"more\"\nsecond line",
        "",
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        // Clears the previous round's record, so an opener that wrote nothing cannot pass on old
        // contents.
        fs::remove(record);
        std::string error;
        const pid_t child = opener.Open(link, error);
        ASSERT_GT(child, 0) << error;
        ReapAll(opener);
        // The list has exactly one element, so a link split at its spaces fails here. The expected
        // text goes through BrowsableLink because Open may hand over a web form of the link.
        EXPECT_EQ(Recorded(record), std::vector<std::string>{BrowsableLink(link)});
        EXPECT_FALSE(fs::exists(pwned)) << "part of the link ran as a command";
        errno = 0;
        // With WNOHANG, a child still running would give 0 and an unreaped one its process id.
        // Only a child already collected gives -1 with ECHILD, and errno is cleared first so that
        // an older value cannot pass for it.
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << "the child is reaped, not a zombie";
        EXPECT_EQ(errno, ECHILD);
    }
    ::unsetenv("RECORD_TO");
}

TEST(LinkOpener, AStoreLinkOpensTheStoresWebPage) {
    testing::TempDir dir;
    const fs::path record = dir.path() / "args";
    ::setenv("RECORD_TO", record.c_str(), 1);
    LinkOpener opener(WriteRecorder(dir.path()).string());
    std::string error;
    ASSERT_GT(opener.Open("market://details?id=org.facefold.game", error), 0) << error;
    ReapAll(opener);
    // The expected address is written out instead of taken from BrowsableLink, so this also pins
    // the conversion itself: the id is carried over unchanged.
    EXPECT_EQ(Recorded(record), std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.facefold.game"});
    ::unsetenv("RECORD_TO");
}

TEST(LinkOpener, AMissingOpenerSaysSoAndLeavesNothingRunning) {
    LinkOpener opener("facefold-no-such-opener");
    std::string error;
    // The failure must come back from Open itself, not from a child that is started and exits
    // later.
    EXPECT_EQ(opener.Open("market://details?id=x", error), -1);
    EXPECT_NE(error.find("facefold-no-such-opener"), std::string::npos) << error;
    EXPECT_TRUE(opener.running().empty());
}

// One entry of an interface list, as getifaddrs gives it.
struct Interface {
    // With neither address set, the entry has a null address pointer, as an interface without one
    // may have in the real list. If both were set, the test below would use only v4.
    unsigned flags;
    std::optional<std::string> v4;  // dotted address
    std::optional<std::string> v6;
};

TEST(NetworkReachability, NeedsAnInterfaceUpRunningNotLoopbackWithARoutableAddress) {
    // Both flags are needed on the same entry: the "down" case has one entry with each flag alone,
    // and the pair must not add up to a network.
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    const struct {
        const char* what;
        std::vector<Interface> interfaces;
        bool reachable;
    } cases[] = {
        {"nothing", {}, false},
        {"loopback only", {{kUp | IFF_LOOPBACK, "127.0.0.1", std::nullopt}, {kUp | IFF_LOOPBACK, std::nullopt, "::1"}}, false},
        {"wired with an address", {{kUp | IFF_LOOPBACK, "127.0.0.1", std::nullopt}, {kUp, "192.168.1.20", std::nullopt}}, true},
        {"IPv6 only", {{kUp, std::nullopt, "2001:db8::5"}}, true},
        {"cable in, no address given", {{kUp, "169.254.3.4", std::nullopt}, {kUp, std::nullopt, "fe80::1"}}, false},
        {"down", {{IFF_UP, "10.0.0.2", std::nullopt}, {IFF_RUNNING, "10.0.0.3", std::nullopt}}, false},
        {"link layer entry only", {{kUp, std::nullopt, std::nullopt}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The vectors get their full size up front because the list stores pointers into them;
        // growing one later would leave those pointers dangling. Their elements start zeroed, so
        // ifa_addr is null unless set below.
        std::vector<sockaddr_in> v4(c.interfaces.size());
        std::vector<sockaddr_in6> v6(c.interfaces.size());
        std::vector<ifaddrs> list(c.interfaces.size());
        for (std::size_t i = 0; i < c.interfaces.size(); ++i) {
            const Interface& in = c.interfaces[i];
            list[i].ifa_flags = in.flags;
            if (in.v4) {
                v4[i].sin_family = AF_INET;
                ASSERT_EQ(::inet_pton(AF_INET, in.v4->c_str(), &v4[i].sin_addr), 1);
                list[i].ifa_addr = reinterpret_cast<sockaddr*>(&v4[i]);
            } else if (in.v6) {
                v6[i].sin6_family = AF_INET6;
                ASSERT_EQ(::inet_pton(AF_INET6, in.v6->c_str(), &v6[i].sin6_addr), 1);
                list[i].ifa_addr = reinterpret_cast<sockaddr*>(&v6[i]);
            }
            // Chains the entries as getifaddrs does, with null after the last.
            list[i].ifa_next = i + 1 < list.size() ? &list[i + 1] : nullptr;
        }
        // An empty vector has no first entry, so the "nothing" case passes null as the head of the
        // list.
        EXPECT_EQ(HasNetwork(list.empty() ? nullptr : list.data()), c.reachable);
    }
}

} // namespace
} // namespace ff::desktop
