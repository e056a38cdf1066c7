#pragma once
// What the platform's sound service plays click sounds through.

#include <filesystem>

namespace zv {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts playing the WAV file at once and returns without waiting. Unreadable or missing files play nothing.
    virtual void play(const std::filesystem::path& file) = 0;
};

// For hosts without sound (headless runs, tests).
class SilentSoundOutput final : public SoundOutput {
public:
    void play(const std::filesystem::path&) override {}
};

}  // namespace zv
