/*
 * Checks the sound file reader, the writer and the lookup of sounds by name against real files in
 * a scratch folder made for each test. Hand-built bytes go to disk and through ReadWav, so a
 * mistake shared by reader and writer cannot hide; a separate round trip then covers WriteWav.
 * Refusals are checked twice, once by the empty result and once by the line left in the log. The
 * lookup test relies on WriteWav to put its files in place.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/WavFile.hpp"
#include "platform/system/Log.hpp"
#include "platform/system/Resources.hpp"

namespace ff {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("facefold-wav-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Puts the bytes in the test's folder and returns the path. The stream is a temporary, closed
    // at the end of its statement, so the file is complete before a reader opens it. A second call
    // with the same name replaces the first file.
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    fs::path dir;
};

// A hand-built WAVE file, so that the reader is checked against the format
// and not only against the writer.
struct WaveBytes {
    // The defaults describe a file the reader accepts; a test changes one field to get one
    // departure from it.
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::vector<std::int16_t> samples{1, -2, 32767, -32768};
    bool listChunkFirst = false; // an odd-sized metadata chunk before "fmt "
    bool dataBeforeFormat = false;
    int truncateData = 0; // bytes cut off the end of the data

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> body;
        // Appends the lowest bytes first, as WAVE numbers are stored: 22050 is 0x5622, so four
        // bytes of it are 22 56 00 00.
        const auto put = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        const auto tag = [](std::vector<std::uint8_t>& out, const char* t) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
        };
        std::vector<std::uint8_t> fmt, data, list;
        tag(fmt, "fmt ");
        // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
        put(fmt, 16, 4);
        put(fmt, format, 2);
        put(fmt, channels, 2);
        put(fmt, rate, 4);
        // Bytes a second, then bytes for one sample of all channels: 44100 and 2 with the
        // defaults.
        put(fmt, rate * channels * bits / 8, 4);
        put(fmt, channels * bits / 8, 2);
        put(fmt, bits, 2);
        tag(data, "data");
        // The size is written before the cut below, so a truncated chunk still claims its full
        // length.
        put(data, static_cast<std::uint32_t>(samples.size() * 2), 4);
        for (const std::int16_t s : samples) put(data, static_cast<std::uint16_t>(s), 2);
        data.resize(data.size() - static_cast<std::size_t>(truncateData));
        tag(list, "LIST");
        // The size leaves out the pad byte that brings an odd chunk to an even length. A reader
        // that skips only three bytes would look for "fmt " one byte early.
        put(list, 3, 4);
        list.insert(list.end(), {'a', 'b', 'c', 0}); // three bytes and the pad byte
        if (listChunkFirst) body.insert(body.end(), list.begin(), list.end());
        if (dataBeforeFormat) body.insert(body.end(), data.begin(), data.end());
        body.insert(body.end(), fmt.begin(), fmt.end());
        if (!dataBeforeFormat) body.insert(body.end(), data.begin(), data.end());
        std::vector<std::uint8_t> out;
        tag(out, "RIFF");
        // Counts the "WAVE" tag as well as the chunks: 24 bytes of format and 16 of data give 44
        // with the defaults.
        put(out, static_cast<std::uint32_t>(body.size() + 4), 4);
        tag(out, "WAVE");
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST_F(WavFileTest, ReadsSixteenBitPcmAndSkipsOtherChunks) {
    WaveBytes plain;
    WaveBytes stereo;
    // The same four samples now make two frames; the reader returns them interleaved, in file
    // order.
    stereo.channels = 2;
    WaveBytes withList;
    withList.listChunkFirst = true;
    for (const WaveBytes* w : {&plain, &stereo, &withList}) {
        const auto clip = ReadWav(Write("ok.wav", w->Build()));
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->channels, w->channels);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->samples, w->samples);
    }
}

TEST_F(WavFileTest, RejectsWhatItCannotPlay) {
    struct Case {
        const char* name;
        WaveBytes wave;
    };
    std::vector<Case> cases(5);
    cases[0] = {"floating-point samples", {}};
    cases[0].wave.format = 3;
    cases[1] = {"8-bit samples", {}};
    cases[1].wave.bits = 8;
    cases[2] = {"six channels", {}};
    cases[2].wave.channels = 6;
    cases[3] = {"data before its format", {}};
    cases[3].wave.dataBeforeFormat = true;
    cases[4] = {"data cut short", {}};
    // Four samples claim 8 bytes and 5 remain, which is not even a whole number of samples.
    cases[4].wave.truncateData = 3;
    for (const Case& c : cases) EXPECT_FALSE(ReadWav(Write("bad.wav", c.wave.Build())).has_value()) << c.name;
    EXPECT_FALSE(ReadWav(Write("text.wav", {'h', 'e', 'l', 'l', 'o'})).has_value()) << "not a WAVE file";
    EXPECT_FALSE(ReadWav(dir / "missing.wav").has_value());
}

TEST_F(WavFileTest, AbsurdHeadersAreRefusedAndLoggedWithTheFileAndWhy) {
    struct Case {
        const char* name;
        WaveBytes wave;
        const char* reason;
    };
    std::vector<Case> cases(5);
    cases[0] = {"a rate of one sample a second", {}, "1 samples a second"};
    cases[0].wave.rate = 1;
    cases[1] = {"a rate of a billion", {}, "1000000000 samples a second"};
    cases[1].wave.rate = 1000000000;
    cases[2] = {"no channel", {}, "0 channels"};
    cases[2].wave.channels = 0;
    cases[3] = {"more data claimed than there is", {}, "claims 8 bytes and the file has 5"};
    cases[3].wave.truncateData = 3;
    cases[4] = {"eight bits", {}, "8 bits"};
    cases[4].wave.bits = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, so the single line expected below can only come from this
        // file.
        Log log;
        const fs::path file = Write("bad.wav", c.wave.Build());
        EXPECT_FALSE(ReadWav(file, &log));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines().front().find("sound " + file.string() + " not played: "), std::string::npos) << log.Lines().front();
        EXPECT_NE(log.Lines().front().find(c.reason), std::string::npos) << log.Lines().front();
    }
    Log log;
    EXPECT_FALSE(ReadWav(dir / "missing.wav", &log));
    EXPECT_TRUE(log.Lines().empty()) << "a clip without a file is silent, not damaged";
}

TEST_F(WavFileTest, WrittenClipsReadBackUnchanged) {
    PcmClip mono{44100, 1, {0, 1, -1, 32767, -32768, 1234}};
    PcmClip stereo{8000, 2, {5, -5, 7, -7}};
    // A clip with no samples is still a valid file and must read back as an empty clip, not as a
    // failure.
    PcmClip silent{44100, 1, {}};
    for (const PcmClip* clip : {&mono, &stereo, &silent}) {
        ASSERT_TRUE(WriteWav(dir / "round.wav", *clip));
        const auto back = ReadWav(dir / "round.wav");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->sampleRate, clip->sampleRate);
        EXPECT_EQ(back->channels, clip->channels);
        EXPECT_EQ(back->samples, clip->samples);
    }
    // Four samples in two channels are two frames, so the length counts frames and not samples.
    EXPECT_DOUBLE_EQ(stereo.seconds(), 2.0 / 8000.0);
    EXPECT_FALSE(WriteWav(dir / "no-such-folder" / "x.wav", mono));
}

TEST_F(WavFileTest, SoundsAreFoundInTheFirstAssetFolderThatHasThem) {
    const fs::path shipped = dir / "shipped", built = dir / "built";
    fs::create_directories(shipped / "sounds");
    fs::create_directories(built / "sounds");
    ASSERT_TRUE(WriteWav(built / "sounds" / "click.wav", {44100, 1, {1}}));
    ASSERT_TRUE(WriteWav(built / "sounds" / "coin.wav", {44100, 1, {2}}));
    // "coin" is now in both folders and "click" only in the second, which tells the order of
    // search from the fallback.
    ASSERT_TRUE(WriteWav(shipped / "sounds" / "coin.wav", {44100, 1, {3}}));
    Resources resources(shipped);
    resources.AddRoot(built);
    EXPECT_EQ(FindSoundFile(resources, "click"), built / "sounds" / "click.wav");
    EXPECT_EQ(FindSoundFile(resources, "coin"), shipped / "sounds" / "coin.wav");
    EXPECT_FALSE(FindSoundFile(resources, "chest").has_value());
    EXPECT_FALSE(FindSoundFile(resources, "").has_value());
}

} // namespace
} // namespace ff
