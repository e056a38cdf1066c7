#pragma once
// Sound output through the default SDL audio device: decoded WAV files mixed into one stream.

#include <SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zv {

class SdlSoundOutput final : public SoundOutput {
public:
    // Opens the default device. Without one (no sound server, CI) the object still works and plays nothing.
    // The device closes after `closeAfterIdle` of silence and opens again on the next play().
    explicit SdlSoundOutput(std::chrono::milliseconds closeAfterIdle = std::chrono::seconds(3));
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    // Decodes each file once; sounds overlap. Safe to call from any thread.
    void play(const std::filesystem::path& file) override;

    bool available() const { return usable_; }
    int outputRate() const { return rate_; }
    // Sounds still sounding, and whether the device is paused (it is whenever nothing sounds for a moment)
    // or closed (after a few quiet seconds, so that an idle app wakes no audio thread at all).
    std::size_t voiceCount() const;
    bool devicePaused() const;
    bool deviceOpen() const;

private:
    struct Voice {
        std::span<const float> samples;  // stereo frames at the device rate, owned by cache_
        std::size_t position = 0;
    };
    static constexpr std::size_t kMaxVoices = 16;

    static void audioCallback(void* self, Uint8* stream, int length);
    void mix(float* out, std::size_t sampleCount);
    const std::vector<float>& decoded(const std::filesystem::path& file);
    void watchIdle();
    bool openDevice();  // with mutex_ held, or before the watcher runs
    void closeDevice();

    // Guarded by mutex_ (taken before the device lock, never by the audio callback).
    std::map<std::string, std::vector<float>> cache_;  // nodes never move or go while the device is open
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point silentAfter_{};
    bool watching_ = false;
    bool stopping_ = false;
    bool closing_ = false;  // paused and waiting to close at closeAfter_
    std::chrono::steady_clock::time_point closeAfter_{};
    std::chrono::milliseconds closeAfterIdle_;
    bool usable_ = false;

    // Guarded by the SDL device lock; the callback runs with it held.
    std::array<Voice, kMaxVoices> voices_{};
    std::size_t voiceCount_ = 0;

    bool audioInitialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int bufferFrames_ = 0;
    std::thread watcher_;
};

}  // namespace zv
