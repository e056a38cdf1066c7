/*
 * Runs the sound output on SDL's dummy and disk drivers, so playback, mixing and device handling
 * can be tested without sound hardware. SDL takes the driver from the environment, so each test
 * sets the variables before it constructs the output. Playing happens on another thread, and the
 * tests therefore poll with a time limit for the voices to end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SdlSoundOutput.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // Copies the old value before setenv() can invalidate the pointer. An empty optional means
        // the variable was not set, which differs from being set to an empty string.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // Undone in reverse, so a name set twice ends at its first value: going from A to B to C
        // saves A and B, then restores B and finally A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// 16-bit mono WAV holding a constant level.
void writeConstantWav(const fs::path& file, int rate, int frames, std::int16_t level) {
    // Writes the lowest byte first, as WAV requires: 0x1234 in two bytes becomes 34 12.
    auto put = [](std::ofstream& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header, so it is the 44 header bytes less 8, plus
    // the data. For 5512 frames that is 36 + 11024 = 11060.
    put(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    // A 16-byte format body: PCM tag, one channel, rate, bytes per second, bytes per frame and
    // bits per sample.
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    put(out, static_cast<std::uint32_t>(rate) * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, dataSize, 4);
    for (int i = 0; i < frames; ++i) put(out, static_cast<std::uint16_t>(level), 2);
}

// Waits for the audio thread to finish the voices; fails the test rather than hanging.
bool waitUntilIdle(const zv::SdlSoundOutput& output) {
    // At most 500 waits of 20 ms, about 10 seconds.
    for (int i = 0; i < 500; ++i) {
        if (output.voiceCount() == 0 && output.devicePaused()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SdlSoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("zv_sound_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        click_ = dir_ / "click.wav";
        writeConstantWav(click_, 22050, 22050 / 4, 19661);  // a quarter second at 0.6
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Restored when the fixture is destroyed, after the output local to the test body has gone.
    ScopedEnv env_;
    fs::path dir_;
    fs::path click_;
};

TEST_F(SdlSoundOutputTest, PlaysOverlappingSoundsOnDummyDeviceAndPausesAfter) {
    env_.set("SDL_AUDIODRIVER", "dummy");
    zv::SdlSoundOutput output;
    ASSERT_TRUE(output.available());
    EXPECT_GT(output.outputRate(), 0);
    EXPECT_TRUE(output.devicePaused());

    // A file that cannot be loaded adds no voice and does not wake the device.
    output.play(dir_ / "missing.wav");
    EXPECT_EQ(output.voiceCount(), 0u);
    EXPECT_TRUE(output.devicePaused());

    output.play(click_);
    output.play(click_);
    // Read right after the calls, while both quarter-second sounds are still playing.
    EXPECT_EQ(output.voiceCount(), 2u);
    EXPECT_FALSE(output.devicePaused());
    EXPECT_TRUE(waitUntilIdle(output));

    output.play(click_);  // plays again after the pause
    EXPECT_FALSE(output.devicePaused());
    EXPECT_TRUE(waitUntilIdle(output));
}

TEST_F(SdlSoundOutputTest, ClosesTheDeviceWhenQuietAndOpensItForTheNextSound) {
    env_.set("SDL_AUDIODRIVER", "dummy");
    // Shortens the quiet time to 30 ms, so the test need not wait long for the device to close.
    zv::SdlSoundOutput output(std::chrono::milliseconds(30));
    auto waitClosed = [&] {
        for (int i = 0; i < 500 && output.deviceOpen(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !output.deviceOpen();
    };
    EXPECT_TRUE(waitClosed());  // never played: closes after the quiet time
    output.play(click_);
    EXPECT_TRUE(output.deviceOpen());
    EXPECT_EQ(output.voiceCount(), 1u);
    EXPECT_TRUE(waitClosed());
    EXPECT_EQ(output.voiceCount(), 0u);
    output.play(click_);  // and once more after closing
    EXPECT_EQ(output.voiceCount(), 1u);
    EXPECT_TRUE(output.available());
}

// The disk driver records what the callback mixed, so the sum and its clamping can be checked.
TEST_F(SdlSoundOutputTest, MixedStreamSumsVoicesAndClamps) {
    const fs::path recording = dir_ / "out.raw";
    env_.set("SDL_AUDIODRIVER", "disk");
    env_.set("SDL_DISKAUDIOFILE", recording.string());
    {
        // The inner scope destroys the output before the recording is read.
        zv::SdlSoundOutput output;
        ASSERT_TRUE(output.available());
        output.play(click_);
        output.play(click_);
        ASSERT_TRUE(waitUntilIdle(output));
    }
    std::ifstream in(recording, std::ios::binary);
    std::vector<float> samples;
    // Reads raw floats until less than a whole one is left.
    for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    ASSERT_FALSE(samples.empty());

    // One voice gives about 0.6 and two give 1.2, which must be clamped to 1. Silence is the only
    // other level allowed.
    const float single = 19661 / 32768.0f;
    std::size_t clamped = 0;
    for (float s : samples) {
        ASSERT_TRUE(s == 0.0f || s == 1.0f || std::abs(s - single) < 1e-6f) << s;
        clamped += s == 1.0f;
    }
    // At least one sample must come from both voices at once, or the clamping was not exercised.
    EXPECT_GT(clamped, 0u);
}

TEST_F(SdlSoundOutputTest, WithoutDeviceStaysUsableAndSilent) {
    env_.set("SDL_AUDIODRIVER", "no_such_driver");
    zv::SdlSoundOutput output;
    EXPECT_FALSE(output.available());
    // Without a device the call returns and leaves no voice waiting.
    output.play(click_);
    EXPECT_EQ(output.voiceCount(), 0u);
}

}  // namespace
