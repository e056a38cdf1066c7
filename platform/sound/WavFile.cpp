/*
 * Turns RIFF/WAVE bytes into interleaved float samples and, as a separate step, fits decoded
 * samples to an output's rate and channel count. Parsing from memory and from a file share one
 * path: the input is wrapped in a ChunkSource, parseChunks walks its chunks, parseFmt judges the
 * format and decodeData converts the sample bytes. A usable fmt chunk has to come before the data
 * chunk, since the format gives the frame size by which the data is measured. Bad input comes back
 * as a WavError value, whereas convertPcm throws on arguments it cannot work with.
 */
#include "platform/sound/WavFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace zv {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Also the size of the weight table in remapChannels, so parseFmt and convertPcm both refuse more
// channels than this.
constexpr int kMaxChannels = 8;

// Extensible subformat GUIDs are the format tag followed by this fixed tail.
constexpr std::array<std::uint8_t, 14> kSubformatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Callers check bounds first; these only assemble little-endian values.
std::uint16_t le16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Each byte is widened to unsigned before it is shifted: a plain byte promotes to int, and one of
// 0x80 or more shifted by 24 would reach the sign bit.
std::uint32_t le32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The array type takes exactly four characters and the terminator, so a short id such as "fmt"
// without its trailing space does not compile. The caller makes sure that four bytes exist at
// `at`.
bool hasId(Bytes b, std::size_t at, const char (&id)[5]) { return std::memcmp(b.data() + at, id, 4) == 0; }

struct Format {
    std::uint16_t tag = 0;  // kFormatPcm or kFormatFloat once resolved
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;
};

// Checks every field that later code divides by or sizes memory with, so a returned Format has 1
// to 8 channels, a positive rate and 1 to 4 bytes per sample. The rest of the decoder relies on
// this and does not check again.
std::variant<Format, WavError> parseFmt(Bytes body) {
    if (body.size() < 16) return WavError{"fmt chunk too short"};
    std::uint16_t tag = le16(body, 0);
    const std::uint16_t channels = le16(body, 2);
    const std::uint32_t rate = le32(body, 4);
    const std::uint16_t blockAlign = le16(body, 12);
    const std::uint16_t bits = le16(body, 14);

    if (tag == kFormatExtensible) {
        // The extension begins with its own length at byte 16, and the 16-byte GUID fills bytes 24
        // to 39: two bytes of real format tag, then the 14-byte tail compared from byte 26. The
        // tag is replaced only after the tail matches, and then passes the same checks as a plain
        // one.
        if (body.size() < 40 || le16(body, 16) < 22) return WavError{"extensible fmt chunk too short"};
        if (!std::equal(kSubformatTail.begin(), kSubformatTail.end(), body.begin() + 26))
            return WavError{"unknown extensible subformat"};
        tag = le16(body, 24);
    }
    if (channels == 0) return WavError{"zero channels"};
    if (channels > kMaxChannels) return WavError{"too many channels: " + std::to_string(channels)};
    // The upper bound also makes the later cast to int lossless, and refusing zero protects the
    // divisions by the rate.
    if (rate == 0 || rate > static_cast<std::uint32_t>(kMaxSampleRate))
        return WavError{"bad sample rate: " + std::to_string(rate) + " (at most " + std::to_string(kMaxSampleRate) +
                        ")"};

    if (tag == kFormatPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return WavError{"unsupported PCM sample size: " + std::to_string(bits)};
    } else if (tag == kFormatFloat) {
        if (bits != 32) return WavError{"unsupported float sample size: " + std::to_string(bits)};
    } else {
        return WavError{"unsupported format tag: " + std::to_string(tag)};
    }
    const int bytesPerSample = bits / 8;
    // decodeData steps through tightly packed samples, so padded frames cannot be accepted. 16-bit
    // stereo, for instance, must state 2 * 2 = 4.
    if (blockAlign != channels * bytesPerSample) return WavError{"block align does not match channels and sample size"};
    return Format{tag, channels, static_cast<int>(rate), bytesPerSample};
}

// Reads one sample of f.bytesPerSample bytes at p and scales it to -1..1. Integers are divided by
// the magnitude of their most negative value, so the minimum maps to exactly -1.
float decodeSample(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        float v;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules; the
        // bytes were put together by shifts, so the host's byte order does not matter.
        std::memcpy(&v, &bits, sizeof v);
        // The output clips beyond full scale anyway; clipping here keeps huge values from overflowing
        // in resampling and mixing. A NaN would poison every mix it is added to.
        return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    switch (f.bytesPerSample) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
        // becomes about 0.992.
        case 1: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 2: return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case 3: {
            const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16);
            // Shift into the top of an int32 to sign-extend.
            return static_cast<std::int32_t>(u << 8) / 2147483648.0f;
        }
        default: {
            const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            return static_cast<std::int32_t>(u) / 2147483648.0f;
        }
    }
}

// Sizes the result by whole frames: 10 bytes of 16-bit stereo hold two frames of 4 bytes, so four
// samples are decoded and the last 2 bytes ignored.
PcmSound decodeData(Bytes data, const Format& f) {
    const std::size_t blockAlign = static_cast<std::size_t>(f.channels) * f.bytesPerSample;
    const std::size_t sampleCount = data.size() / blockAlign * f.channels;  // a partial last frame is dropped
    PcmSound sound{f.sampleRate, f.channels, {}};
    sound.samples.resize(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i)
        sound.samples[i] = decodeSample(data.data() + i * f.bytesPerSample, f);
    return sound;
}

// Weight of source channel `in` in output channel `out`. Channels 0 and 1 are front left and right
// in every WAVE layout; the rest (centre, LFE, surrounds) go to both sides, a little quieter.
float mixWeight(int in, int out, int sourceChannels, int targetChannels) {
    if (targetChannels == 1) return 1.0f;
    if (sourceChannels == 1) return 1.0f;
    if (in < 2) return in == out ? 1.0f : 0.0f;
    return 0.70710678f;
}

// Builds each output sample as a weighted sum of the source channels in the same frame. With equal
// channel counts the samples are copied, less any incomplete last frame.
std::vector<float> remapChannels(const PcmSound& sound, int targetChannels) {
    const int src = sound.channels;
    const std::size_t frames = sound.frameCount();
    if (src == targetChannels) return {sound.samples.begin(), sound.samples.begin() + frames * src};

    std::array<std::array<float, kMaxChannels>, 2> weights{};
    // The weights depend only on the channel layout, so they are worked out once before the frame
    // loop. Three channels to stereo give the left side 1, 0 and 0.707; divided by their total of
    // 1.707 they become about 0.586, 0 and 0.414.
    for (int out = 0; out < targetChannels; ++out) {
        float total = 0.0f;
        for (int in = 0; in < src; ++in) total += weights[out][in] = mixWeight(in, out, src, targetChannels);
        // Normalise so full-scale input stays in range.
        for (int in = 0; in < src; ++in) weights[out][in] /= total;
    }
    std::vector<float> result(frames * targetChannels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const float* in = sound.samples.data() + frame * src;
        for (int out = 0; out < targetChannels; ++out) {
            float sum = 0.0f;
            for (int c = 0; c < src; ++c) sum += in[c] * weights[out][c];
            result[frame * targetChannels + out] = sum;
        }
    }
    return result;
}

// Interpolates linearly between the two source frames around each output position. Equal rates or
// an empty input return a plain copy, which also keeps inFrames - 1 below from wrapping around.
std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
    const std::uint64_t inFrames = in.size() / channels;
    if (fromRate == toRate || inFrames == 0) return in;
    const std::uint64_t from = static_cast<std::uint64_t>(fromRate);
    const std::uint64_t to = static_cast<std::uint64_t>(toRate);
    // Adding half the divisor rounds to the nearest frame count: 100 frames from 44100 to 48000 Hz
    // give 109, not 108. At least one frame is kept, so a very short sound does not vanish.
    const std::uint64_t outFrames = std::max<std::uint64_t>(1, (inFrames * to + from / 2) / from);

    std::vector<float> out(outFrames * channels);
    for (std::uint64_t j = 0; j < outFrames; ++j) {
        // Integer position keeps exact ratios (e.g. 2:1) exact.
        const std::uint64_t scaled = j * from;
        const std::uint64_t i0 = std::min(scaled / to, inFrames - 1);
        // Behind the last frame there is nothing to blend towards, so it is held. In the 100-frame
        // example output frame 108 falls at 99.225, where both indices are 99.
        const std::uint64_t i1 = std::min(i0 + 1, inFrames - 1);
        const float t = static_cast<float>(static_cast<double>(scaled % to) / static_cast<double>(to));
        for (int c = 0; c < channels; ++c) {
            const float a = in[i0 * channels + c];
            const float b = in[i1 * channels + c];
            out[j * channels + c] = a + (b - a) * t;
        }
    }
    return out;
}

// Where the chunks come from: bytes in memory, or a file read a piece at a time, so that a long
// file costs only the pieces that the decoder asks for.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    virtual std::uint64_t size() const = 0;
    // `length` bytes at `offset`, both within size(); empty on a read error. Valid until the next read.
    virtual std::optional<Bytes> read(std::uint64_t offset, std::size_t length) = 0;
};

// Hands out views straight into the caller's bytes, so those must outlive the source; nothing is
// copied.
class MemorySource final : public ChunkSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::optional<Bytes> read(std::uint64_t offset, std::size_t length) override {
        return bytes_.subspan(static_cast<std::size_t>(offset), length);
    }

private:
    Bytes bytes_;
};

// Each read overwrites one shared buffer, which ends the life of the view returned before it. The
// stream is borrowed and must outlive this object.
class FileSource final : public ChunkSource {
public:
    FileSource(std::ifstream& in, std::uint64_t size) : in_(in), size_(size) {}
    std::uint64_t size() const override { return size_; }
    std::optional<Bytes> read(std::uint64_t offset, std::size_t length) override {
        buffer_.resize(length);
        // istream::read turns read errors into badbit; stream iterators would throw them.
        in_.seekg(static_cast<std::streamoff>(offset));
        if (length > 0) in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(length));
        if (!in_ || static_cast<std::size_t>(in_.gcount()) != length) {
            failed_ = true;  // the file shrank or could not be read
            return std::nullopt;
        }
        return Bytes(buffer_);
    }
    bool failed() const { return failed_; }

private:
    std::ifstream& in_;
    std::uint64_t size_;
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
};

// parseFmt looks at no more than this of a fmt chunk (the extensible layout's length).
constexpr std::size_t kFmtBytesUsed = 40;

// Walks the chunks in file order and returns at the first data chunk, so whatever follows it is
// not looked at. Every offset and length is checked against the total before read() is called, as
// the sources do not check bounds themselves.
WavResult parseChunks(ChunkSource& source) {
    const std::uint64_t total = source.size();
    if (total < 12) return WavError{"too short for a RIFF header"};
    const auto header = source.read(0, 12);
    if (!header) return WavError{"cannot read the RIFF header"};
    if (!hasId(*header, 0, "RIFF")) return WavError{"not a RIFF file"};
    if (!hasId(*header, 8, "WAVE")) return WavError{"not a WAVE file"};

    // The RIFF size field is often wrong in the wild, so chunks are walked up to the end of the bytes.
    std::optional<Format> format;
    std::uint64_t pos = 12;
    // pos never passes total, so the unsigned subtraction cannot wrap. Fewer than 8 bytes left
    // cannot hold a chunk header and end the walk.
    while (total - pos >= 8) {
        const auto chunkHeader = source.read(pos, 8);
        if (!chunkHeader) return WavError{"cannot read a chunk header"};
        // Taken out as a value now, because a later read may overwrite the bytes behind
        // chunkHeader while the step to the next chunk still needs the size.
        const std::uint32_t size = le32(*chunkHeader, 4);
        const std::uint64_t bodyStart = pos + 8;
        const std::uint64_t remaining = total - bodyStart;

        if (hasId(*chunkHeader, 0, "fmt ")) {
            if (format) return WavError{"more than one fmt chunk"};
            if (size > remaining) return WavError{"fmt chunk truncated"};
            // The whole chunk must lie inside the input, but only its useful start is read, so an
            // oversized fmt chunk costs no memory.
            const auto body = source.read(bodyStart, std::min<std::size_t>(size, kFmtBytesUsed));
            if (!body) return WavError{"cannot read the fmt chunk"};
            auto parsed = parseFmt(*body);
            if (auto* error = std::get_if<WavError>(&parsed)) return std::move(*error);
            format = std::get<Format>(parsed);
        } else if (hasId(*chunkHeader, 0, "data")) {
            if (!format) return WavError{"data chunk before fmt chunk"};
            // The length is judged before a sample is read: a partial last frame is dropped anyway.
            const std::uint64_t blockAlign = static_cast<std::uint64_t>(format->channels) * format->bytesPerSample;
            // The division is sound because parseFmt lets no zero block size through. For 16-bit
            // stereo, 103 bytes left make 25 frames, and 100 bytes are read.
            const std::uint64_t frames = std::min<std::uint64_t>(size, remaining) / blockAlign;
            // At 44100 Hz this is 441000 frames; a sound of exactly that length is still accepted.
            const auto mostFrames = static_cast<std::uint64_t>(kMaxSoundSeconds * format->sampleRate);
            if (frames > mostFrames) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(frames) / format->sampleRate);
                return WavError{std::string("sound lasts ") + seconds + " s, longer than the " +
                                std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s that a sound may last"};
            }
            const auto data = source.read(bodyStart, static_cast<std::size_t>(frames * blockAlign));
            if (!data) return WavError{"cannot read the data chunk"};
            return decodeData(*data, *format);
        }
        // Chunks are padded to an even size.
        const std::uint64_t step = static_cast<std::uint64_t>(size) + (size & 1u);
        // The step is 64-bit, so even the largest 32-bit size plus its pad byte does not overflow.
        // A chunk that reaches or passes the end is the last one, and stopping here keeps pos
        // below total.
        if (step >= remaining) break;
        pos = bodyStart + step;
    }
    return WavError{format ? "no data chunk" : "no fmt chunk"};
}

}  // namespace

WavResult parseWav(Bytes bytes) {
    MemorySource source(bytes);
    return parseChunks(source);
}

WavResult loadWavFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return WavError{"no such file: " + file.string()};
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return WavError{"cannot read " + file.string()};
    std::ifstream in(file, std::ios::binary);
    if (!in) return WavError{"cannot open " + file.string()};
    FileSource source(in, size);
    WavResult result = parseChunks(source);
    // The parser knows only which piece it could not read; a failed read is reported with the
    // file's name instead. Format errors keep the parser's own message.
    if (source.failed()) return WavError{"cannot read " + file.string()};
    return result;
}

PcmSound convertPcm(const PcmSound& sound, int targetRate, int targetChannels) {
    if (targetChannels != 1 && targetChannels != 2) throw std::invalid_argument("target channels must be 1 or 2");
    if (targetRate <= 0) throw std::invalid_argument("target rate must be positive");
    // The channel limit guards the fixed weight table, and a zero source rate would end in a
    // division by zero in resample.
    if (sound.channels < 1 || sound.channels > kMaxChannels || sound.sampleRate <= 0)
        throw std::invalid_argument("source sound has no valid format");
    // Channels are remapped first, so resample handles one or two channels per frame however many
    // the source had.
    PcmSound result{targetRate, targetChannels, remapChannels(sound, targetChannels)};
    result.samples = resample(result.samples, targetChannels, sound.sampleRate, targetRate);
    return result;
}

}  // namespace zv
