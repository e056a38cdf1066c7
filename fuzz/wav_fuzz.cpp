// Feeds arbitrary bytes to the WAV parser, then converts whatever it accepts as playback would.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "platform/sound/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zv::WavResult result = zv::parseWav(std::span<const std::uint8_t>(data, size));
    const auto* sound = std::get_if<zv::PcmSound>(&result);
    if (sound == nullptr) return 0;
    if (sound->samples.size() != sound->frameCount() * static_cast<std::size_t>(sound->channels)) __builtin_trap();
    // Skip conversions whose output would be huge (a 1 Hz file becomes 48000 frames per sample).
    if (sound->frameCount() * 48000ull / static_cast<unsigned>(sound->sampleRate) > (1u << 20)) return 0;
    for (float s : sound->samples)
        if (!(s >= -1.0f && s <= 1.0f)) __builtin_trap();
    const zv::PcmSound out = zv::convertPcm(*sound, 48000, 2);
    if (out.channels != 2 || out.samples.size() % 2 != 0) __builtin_trap();
    // Interpolating and mixing down stay within full scale, give or take rounding.
    for (float s : out.samples)
        if (!(s >= -1.0001f && s <= 1.0001f)) __builtin_trap();
    return 0;
}
