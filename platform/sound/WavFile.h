#pragma once
// Decoding of RIFF/WAVE files into float PCM, and conversion to an output format.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zv {

struct PcmSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, in [-1, 1]

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

struct WavError {
    std::string message;
};

using WavResult = std::variant<PcmSound, WavError>;

// What a sound may cost. The sounds are short clicks; a stray or hostile file must not hold the loop or
// the memory. Both bounds are checked from the header, before any sample is read: a sound longer than
// kMaxSoundSeconds or faster than kMaxSampleRate is an error, so the largest sound decoded is 10 s of
// 8 channels at 192 kHz (61 MB of samples); a real click is a few kilobytes.
inline constexpr double kMaxSoundSeconds = 10;
inline constexpr int kMaxSampleRate = 192000;

// Accepts PCM 8-bit unsigned, 16/24/32-bit signed and 32-bit float, also inside WAVE_FORMAT_EXTENSIBLE;
// 1..8 channels; rates up to kMaxSampleRate; at most kMaxSoundSeconds long. Float samples beyond full scale
// are clipped, NaN becomes silence. Unknown chunks are skipped; a data chunk running past the end is cut at
// the end, and its length is what the end leaves of it.
WavResult parseWav(std::span<const std::uint8_t> bytes);
// As parseWav, reading from the file only the headers and the chunks it decodes: a file with a long
// sound is refused after reading its first few dozen bytes.
WavResult loadWavFile(const std::filesystem::path& file);

// Resamples (linear interpolation) and remaps channels. targetChannels must be 1 or 2:
// mono is duplicated, more channels are mixed down. Throws std::invalid_argument otherwise.
PcmSound convertPcm(const PcmSound& sound, int targetRate, int targetChannels);

}  // namespace zv
