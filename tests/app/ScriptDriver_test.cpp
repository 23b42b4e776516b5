#include "ScriptDriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "platform/store/MemoryPreferenceStore.hpp"

namespace ff {
namespace {

namespace fs = std::filesystem;

// A driver on a fresh store, its output and errors kept.
struct Driver {
    MemoryPreferenceStore prefs;
    std::ostringstream out;
    std::ostringstream err;
    ScriptDriver driver{prefs, out, err};
};

// Gives `good` and then fails as a disk read would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string good) : good_(std::move(good)) {
        setg(good_.data(), good_.data(), good_.data() + good_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

private:
    std::string good_;
};

TEST(ScriptDriverReading, AScriptThatCannotBeReadToItsEndIsAnError) {
    {
        SCOPED_TRACE("a read error after the first line");
        Driver d;
        FailingBuffer buffer("echo first\n");
        std::istream in(&buffer);
        EXPECT_EQ(d.driver.Run(in), 2);
        EXPECT_EQ(d.out.str(), "first\n") << "what was read still ran";
        EXPECT_NE(d.err.str().find("cannot read the script after line 1"), std::string::npos) << d.err.str();
    }
    {
        SCOPED_TRACE("a line too long");
        Driver d;
        std::istringstream in("echo ok\necho " + std::string(ScriptDriver::kMaxLineBytes, 'x') + "\necho never\n");
        EXPECT_EQ(d.driver.Run(in), 2);
        EXPECT_EQ(d.out.str(), "ok\n");
        EXPECT_NE(d.err.str().find("line 2: longer than"), std::string::npos) << d.err.str();
    }
    {
        SCOPED_TRACE("a folder");
        const fs::path folder = fs::temp_directory_path() / ("facefold-script-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Driver d;
        EXPECT_EQ(d.driver.RunFile(folder.string()), 2);
        EXPECT_NE(d.err.str().find("it is a folder"), std::string::npos) << d.err.str();
        fs::remove_all(folder);
    }
    {
        SCOPED_TRACE("no such file");
        Driver d;
        EXPECT_EQ(d.driver.RunFile("/nonexistent/script.ffs"), 2);
        EXPECT_NE(d.err.str().find("cannot read script"), std::string::npos) << d.err.str();
    }
}

TEST(ScriptDriverReading, LinesUpToTheLimitAndALastLineWithoutABreakRun) {
    Driver d;
    const std::string longest = "echo " + std::string(ScriptDriver::kMaxLineBytes - 5, 'y');
    std::istringstream in("echo a\r\n" + longest + "\necho b");
    EXPECT_EQ(d.driver.Run(in), 0) << d.err.str();
    EXPECT_EQ(d.out.str(), "a\n" + longest.substr(5) + "\nb\n");
}

TEST(ScriptDriverWait, TakesOnlyAFiniteNumberOfSecondsUpToAnHour) {
    struct Case {
        const char* seconds;
        int code;
    };
    const Case cases[] = {
        {"0", 0},  {"0.5", 0},   {"-1", 2},    {"-0.01", 2}, {"nan", 2},    {"inf", 2},
        {"1e17", 2}, {"1e300", 2}, {"3600.5", 2}, {"", 2},     {"2s", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Driver d;
        ASSERT_EQ(d.driver.RunLine("start menu", 1), 0) << d.err.str();
        EXPECT_EQ(d.driver.RunLine(std::string("wait ") + c.seconds, 2), c.code) << d.err.str();
    }
}

} // namespace
} // namespace ff
