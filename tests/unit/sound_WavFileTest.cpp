/*
 * Checks parsing, loading and conversion of WAV sounds against files assembled byte by byte. The
 * small writers build a format body, chunk() wraps bodies with their headers, and riff() adds the
 * outer header, so a test can distort one layer and keep the others correct. Parsing returns
 * either a sound or an error, and tests look at which one it holds before they use it. The
 * conversion tests start from sample values directly and need no file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/sound/WavFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the WAV byte order: 0x1234 is stored as 34 12.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

void putFloat(Bytes& b, float v) {
    std::uint32_t bits;
    // Copies the bit pattern. Converting the value instead would turn 0.5 into the integer 0.
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, bits);
}

// The defaults describe plain 16-bit mono PCM at 8000 Hz, so a test names just the fields it
// changes.
struct Fmt {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    int blockAlign = -1;  // -1: the correct value
    bool extensible = false;
    // Used only when extensible is set; the outer tag then becomes 0xFFFE and the field tag is
    // ignored.
    std::uint16_t subTag = 1;
};

Bytes fmtBody(const Fmt& f) {
    Bytes b;
    // Bytes per frame, for instance 2 channels * 16 bits / 8 = 4. A negative value marks "not
    // given", so a test can still claim 0.
    const std::uint16_t align = f.blockAlign >= 0 ? static_cast<std::uint16_t>(f.blockAlign)
                                                  : static_cast<std::uint16_t>(f.channels * f.bits / 8);
    put16(b, f.extensible ? 0xFFFE : f.tag);
    put16(b, f.channels);
    put32(b, f.rate);
    // Unsigned arithmetic, so a huge rate wraps without undefined behaviour: 0x80000000 * 2 is
    // written as 0.
    put32(b, f.rate * align);
    put16(b, align);
    put16(b, f.bits);
    if (f.extensible) {
        // The extension's length: 2 bytes of valid bits, 4 of channel mask and 16 of subformat
        // make 22. The whole body is then 16 + 2 + 22 = 40 bytes.
        put16(b, 22);
        put16(b, f.bits);  // valid bits
        put32(b, f.channels == 2 ? 0x3 : 0x4);
        put16(b, f.subTag);
        // Follows the two bytes of subTag to complete the 16-byte subformat identifier.
        for (std::uint8_t x : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            b.push_back(x);
    }
    return b;
}

// Appends a chunk; sizeOverride lets a test claim a size the body does not have.
void chunk(Bytes& out, const char* id, const Bytes& body, std::int64_t sizeOverride = -1) {
    // Takes exactly four characters, so shorter ids are filled up with spaces by the caller, as in
    // "fmt ".
    out.insert(out.end(), id, id + 4);
    put32(out, sizeOverride >= 0 ? static_cast<std::uint32_t>(sizeOverride) : static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Chunks start at even offsets. The padding byte is not counted in the size: a 3-byte body
    // says 3 and takes up 4.
    if (body.size() % 2 == 1) out.push_back(0);
}

Bytes riff(const Bytes& chunks, const char* form = "WAVE", const char* magic = "RIFF") {
    Bytes out(magic, magic + 4);
    // The size covers the four bytes of the form type and the chunks, so the whole result is 12
    // bytes longer than the chunks.
    put32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    out.insert(out.end(), form, form + 4);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes pcm16(std::initializer_list<int> values) {
    Bytes b;
    // Going through the signed type keeps the two's complement pattern: -1 is stored as FF FF and
    // -32768 as 00 80.
    for (int v : values) put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return b;
}

Bytes wav(const Fmt& f, const Bytes& data) {
    Bytes c;
    chunk(c, "fmt ", fmtBody(f));
    chunk(c, "data", data);
    return riff(c);
}

// Expected samples are interleaved by channel and scaled to the range -1 to 1.
struct DecodeCase {
    std::string name;
    Bytes bytes;
    int rate;
    int channels;
    std::vector<float> samples;
};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    // Values are divided by 32768, so -32768 gives exactly -1 while 32767 stays just below 1.
    cases.push_back(
        {"pcm16_mono", wav({}, pcm16({0, 16384, -32768, 32767})), 8000, 1, {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}});
    // 8-bit samples are unsigned around 128: 0 gives (0 - 128) / 128 = -1, 255 gives 127/128 and
    // 64 gives -0.5. The bytes alternate between left and right.
    cases.push_back({"pcm8_stereo",
                     wav({.channels = 2, .rate = 11025, .bits = 8}, Bytes{128, 0, 255, 64}),
                     11025,
                     2,
                     {0.0f, -1.0f, 127 / 128.0f, -0.5f}});
    // Three bytes per sample, lowest first: 00 00 80 is 0x800000, the most negative value, and FF
    // FF FF is -1, which needs its sign extended from bit 23.
    cases.push_back({"pcm24",
                     wav({.bits = 24}, Bytes{0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}),
                     8000,
                     1,
                     {-1.0f, 0.5f, -1 / 8388608.0f}});
    {
        Bytes d;
        // The top bit alone is -2^31 and gives -1; the next bit alone is 2^30 and gives 0.5.
        put32(d, 0x80000000u);
        put32(d, 0x40000000u);
        cases.push_back({"pcm32", wav({.bits = 32}, d), 8000, 1, {-1.0f, 0.5f}});
    }
    {
        Bytes d;
        // Values beyond full scale end at 1 or -1, infinity included. NaN needs its own treatment,
        // since std::clamp would hand it back unchanged.
        for (float v : {0.25f, -0.75f, 1.5f, -3e38f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()})
            putFloat(d, v);
        cases.push_back({"float_clipped_nan_silenced",
                         wav({.tag = 3, .rate = 44100, .bits = 32}, d),
                         44100,
                         1,
                         {0.25f, -0.75f, 1.0f, -1.0f, 0.0f, 1.0f}});
    }
    {
        Bytes d;
        putFloat(d, 0.5f);
        putFloat(d, -0.5f);
        // The outer tag says only "extensible", so the parser has to find the float format in the
        // subformat.
        cases.push_back({"extensible_float",
                         wav({.channels = 2, .rate = 48000, .bits = 32, .extensible = true, .subTag = 3}, d),
                         48000,
                         2,
                         {0.5f, -0.5f}});
    }
    cases.push_back({"extensible_pcm16", wav({.rate = 16000, .extensible = true}, pcm16({-16384})), 16000, 1, {-0.5f}});
    {
        // An even 16-byte body of a kind the parser has no use for; it must be skipped by its
        // size.
        Bytes c, list{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 4, 0, 0, 0, 'c', 'l', 'i', 'k'};
        chunk(c, "fmt ", fmtBody({}));
        chunk(c, "LIST", list);
        chunk(c, "data", pcm16({8192}));
        cases.push_back({"list_chunk_before_data", riff(c), 8000, 1, {0.25f}});
    }
    {
        Bytes c;
        // If the padding were not skipped, the next chunk id would be read one byte off.
        chunk(c, "junk", Bytes{1, 2, 3});  // padded to 4
        chunk(c, "fmt ", fmtBody({}));
        chunk(c, "odd ", Bytes{9});  // padded to 2
        chunk(c, "data", pcm16({-8192}));
        cases.push_back({"odd_chunks_padded", riff(c), 8000, 1, {-0.25f}});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody({}));
        // Claims 1000 bytes where 7 are left, counting the stray byte below. The three whole
        // samples are kept and the last byte is dropped.
        chunk(c, "data", pcm16({100, 200, 300}), 1000);
        c.push_back(0x55);  // half a sample at the cut
        cases.push_back(
            {"data_size_past_end_truncated", riff(c), 8000, 1, {100 / 32768.0f, 200 / 32768.0f, 300 / 32768.0f}});
    }
    {
        Bytes c;
        chunk(c, "fmt ", fmtBody({.channels = 2}));
        // A stereo frame takes 4 bytes. 0x4000 and 0xC000 form one, giving 0.5 and -0.5, while
        // 0x2000 has no right-hand partner.
        chunk(c, "data", Bytes{0, 0x40, 0, 0xC0, 0, 0x20});  // one frame and half a frame
        cases.push_back({"partial_last_frame_dropped", riff(c), 8000, 2, {0.5f, -0.5f}});
    }
    {
        Bytes b = wav({}, pcm16({16384}));
        // Bytes 4 to 7 hold the RIFF size, right after the magic.
        b[4] = b[5] = b[6] = b[7] = 0;  // writers that never patched the RIFF size
        cases.push_back({"riff_size_ignored", b, 8000, 1, {0.5f}});
    }
    {
        Bytes b = wav({}, pcm16({16384}));
        // Eight bytes, as long as a chunk header, so they could be mistaken for a further chunk.
        b.insert(b.end(), {'t', 'r', 'a', 'i', 'l', 'i', 'n', 'g'});
        cases.push_back({"data_after_chunk_ignored", b, 8000, 1, {0.5f}});
    }
    // Eight channels are the most accepted. Each byte of 192 gives (192 - 128) / 128 = 0.5.
    cases.push_back({"eight_channels", wav({.channels = 8, .rate = 96000, .bits = 8}, Bytes(8, 192)), 96000, 8,
                     std::vector<float>(8, 0.5f)});
    // No samples at all is a valid, empty sound and not an error.
    cases.push_back({"empty_data", wav({}, {}), 8000, 1, {}});
    // The lowest rate accepted. One frame then lasts a full second.
    cases.push_back({"rate_one", wav({.rate = 1}, pcm16({0})), 1, 1, {0.0f}});
    return cases;
}

TEST(WavParse, DecodesSupportedLayouts) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const zv::WavResult result = zv::parseWav(c.bytes);
        // The streamed message is evaluated only on failure, when the result does hold an error,
        // so std::get does not throw there.
        ASSERT_TRUE(std::holds_alternative<zv::PcmSound>(result)) << std::get<zv::WavError>(result).message;
        const auto& sound = std::get<zv::PcmSound>(result);
        EXPECT_EQ(sound.sampleRate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        // Must hold before the loop, which indexes both lists by the expected size.
        ASSERT_EQ(sound.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(sound.samples[i], c.samples[i]) << i;
    }
}

// The error is a part of the expected message, so the rest of the wording may change.
struct RejectCase {
    std::string name;
    Bytes bytes;
    std::string error;
};

TEST(WavParse, RejectsMalformedHeaders) {
    const Bytes data = pcm16({1, 2});
    Bytes fmtOnly, dataOnly, listOnly, twoFmts, fmtTruncated, cutHeader, badGuid, shortExtensible;
    chunk(fmtOnly, "fmt ", fmtBody({}));
    chunk(dataOnly, "data", data);
    chunk(listOnly, "LIST", Bytes{'I', 'N', 'F', 'O'});
    chunk(twoFmts, "fmt ", fmtBody({}));
    chunk(twoFmts, "fmt ", fmtBody({}));
    chunk(twoFmts, "data", data);
    // Says 40 bytes but brings only 16, and nothing follows.
    chunk(fmtTruncated, "fmt ", fmtBody({}), 40);
    cutHeader = fmtOnly;
    // The id and one of the four size bytes: too little for a chunk header, so the parser reports
    // the data chunk as missing.
    cutHeader.insert(cutHeader.end(), {'d', 'a', 't', 'a', 2});
    {
        Bytes body = fmtBody({.extensible = true});
        // The subformat starts at byte 24 and its fixed part at 26, so this alters the identifier
        // but leaves the PCM tag in front of it valid.
        body[30] ^= 0xFF;
        chunk(badGuid, "fmt ", body);
        chunk(badGuid, "data", data);
        body = fmtBody({.extensible = true});
        // Ends just before the subformat, while the outer tag still promises one.
        body.resize(24);
        chunk(shortExtensible, "fmt ", body);
        chunk(shortExtensible, "data", data);
    }
    Bytes dataThenFmt = dataOnly;
    chunk(dataThenFmt, "fmt ", fmtBody({}));
    // The smallest RIFF file, 12 bytes; one byte less is the longest input that is too short.
    const Bytes emptyRiff = riff({});
    Bytes shortFmt;
    {
        Bytes body = fmtBody({});
        // Leaves out the last field of the format body, the bits per sample.
        body.resize(14);
        chunk(shortFmt, "fmt ", body);
        chunk(shortFmt, "data", data);
    }

    // Cases whose changed field would also upset the computed block align pass one by hand. With
    // 12 bits it would come out as 12 / 8 = 1, so 2 is given and the sample size is what gets
    // refused.
    const std::vector<RejectCase> cases = {
        {"empty", {}, "too short"},
        {"eleven_bytes", Bytes(emptyRiff.begin(), emptyRiff.end() - 1), "too short"},
        {"big_endian_rifx", riff(fmtOnly, "WAVE", "RIFX"), "not a RIFF"},
        {"not_wave", riff(fmtOnly, "AVI "), "not a WAVE"},
        {"no_chunks", riff({}), "no fmt chunk"},
        {"only_list", riff(listOnly), "no fmt chunk"},
        {"no_data", riff(fmtOnly), "no data chunk"},
        {"data_before_fmt", riff(dataThenFmt), "data chunk before fmt"},
        {"chunk_header_cut", riff(cutHeader), "no data chunk"},
        {"duplicate_fmt", riff(twoFmts), "more than one fmt"},
        {"fmt_truncated", riff(fmtTruncated), "fmt chunk truncated"},
        {"fmt_too_short", riff(shortFmt), "fmt chunk too short"},
        {"zero_channels", wav({.channels = 0, .blockAlign = 2}, data), "zero channels"},
        {"nine_channels", wav({.channels = 9}, data), "too many channels"},
        {"bad_block_align", wav({.blockAlign = 4}, data), "block align"},
        {"zero_rate", wav({.rate = 0}, data), "sample rate"},
        {"rate_beyond_int", wav({.rate = 0x80000000u}, data), "sample rate"},
        {"adpcm", wav({.tag = 2, .bits = 4, .blockAlign = 256}, data), "unsupported format tag"},
        {"pcm12", wav({.bits = 12, .blockAlign = 2}, data), "unsupported PCM sample size"},
        {"float64", wav({.tag = 3, .bits = 64}, data), "unsupported float sample size"},
        {"extensible_unknown_guid", riff(badGuid), "unknown extensible subformat"},
        {"extensible_too_short", riff(shortExtensible), "extensible fmt chunk too short"},
        {"extensible_alaw", wav({.bits = 8, .extensible = true, .subTag = 6}, data), "unsupported format tag"},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zv::WavResult result = zv::parseWav(c.bytes);
        ASSERT_TRUE(std::holds_alternative<zv::WavError>(result));
        // Looks for the part of the message, so that each case fails for its own reason and not
        // just for any.
        EXPECT_NE(std::get<zv::WavError>(result).message.find(c.error), std::string::npos)
            << std::get<zv::WavError>(result).message;
    }
}

// A file cut anywhere either fails cleanly or yields the leading samples of the whole file.
TEST(WavParse, EveryTruncationYieldsPrefixOrError) {
    Bytes c;
    chunk(c, "fmt ", fmtBody({.channels = 2}));
    // The odd body adds a padding byte, so some of the cuts fall inside or next to padding.
    chunk(c, "LIST", Bytes{'I', 'N', 'F', 'O', 1});
    chunk(c, "data", pcm16({1000, -1000, 2000, -2000, 3000, -3000}));
    const Bytes whole = riff(c);
    // std::get throws if the whole file does not parse, which also fails the test.
    const auto full = std::get<zv::PcmSound>(zv::parseWav(whole)).samples;
    ASSERT_EQ(full.size(), 6u);
    // Runs from no bytes at all to the complete 70. The first whole frame is there from 62 bytes
    // on: 12 for the outer header, 24 and 14 for the first two chunks, 8 for the data header and 4
    // for the frame.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const zv::WavResult result = zv::parseWav(cut);
        if (const auto* sound = std::get_if<zv::PcmSound>(&result)) {
            // A cut in the middle of a stereo frame must not leave a left sample without its right
            // one.
            ASSERT_EQ(sound->samples.size() % 2, 0u) << n;
            ASSERT_TRUE(std::equal(sound->samples.begin(), sound->samples.end(), full.begin())) << n;
        }
    }
}

TEST(WavParse, LoadsFileAndReportsMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("zv_wav_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "click.wav";
    const Bytes bytes = wav({.rate = 22050}, pcm16({16384, -16384}));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const zv::WavResult loaded = zv::loadWavFile(file);
    ASSERT_TRUE(std::holds_alternative<zv::PcmSound>(loaded));
    EXPECT_EQ(std::get<zv::PcmSound>(loaded).samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_TRUE(std::holds_alternative<zv::WavError>(zv::loadWavFile(dir / "missing.wav")));
    // A directory exists but is not a readable file; it has to give an error as well.
    EXPECT_TRUE(std::holds_alternative<zv::WavError>(zv::loadWavFile(dir)));
    std::filesystem::remove_all(dir);
}

// The limits: a sound is judged by the length its header and the bytes present give it.
TEST(WavParse, RefusesSoundsPastTheLimits) {
    // 80000 frames at 8000 Hz last exactly 10 seconds, which is still accepted. The value 128 is
    // silence.
    const Bytes tenSeconds(80000, 128);  // 8-bit mono at 8 kHz
    Bytes longer = tenSeconds;
    // One frame more lasts 10.000125 s, which the message rounds to 10.0. As stereo the same 80001
    // bytes make 40000 whole frames, or 5 seconds.
    longer.push_back(128);
    const struct {
        std::string name;
        Bytes bytes;
        std::string error;  // empty: accepted
    } cases[] = {
        {"ten_seconds", wav({.bits = 8}, tenSeconds), ""},
        {"one_frame_longer", wav({.bits = 8}, longer), "sound lasts 10.0 s, longer than the 10 s"},
        {"stereo_counts_frames", wav({.channels = 2, .bits = 8}, longer), ""},
        {"fastest_rate", wav({.rate = 192000}, pcm16({1})), ""},
        {"rate_past_the_limit", wav({.rate = 192001}, pcm16({1})), "bad sample rate: 192001 (at most 192000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zv::WavResult result = zv::parseWav(c.bytes);
        // The two branches check opposite outcomes, so a limit that is off by one in either
        // direction is noticed.
        if (c.error.empty()) {
            EXPECT_TRUE(std::holds_alternative<zv::PcmSound>(result)) << std::get<zv::WavError>(result).message;
        } else {
            ASSERT_TRUE(std::holds_alternative<zv::WavError>(result));
            EXPECT_NE(std::get<zv::WavError>(result).message.find(c.error), std::string::npos)
                << std::get<zv::WavError>(result).message;
        }
    }
}

// A file whose header claims an hour is refused from its header: the test file is sparse, so reading
// it whole would take its full size in time and memory.
TEST(WavParse, FileClaimingAnHourIsRefusedFromItsHeader) {
    const auto dir = std::filesystem::temp_directory_path() / ("zv_wav_hour_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "2.wav";
    constexpr std::uint32_t kHourBytes = 3600u * 44100u * 2u;  // 16-bit mono at 44.1 kHz
    Bytes header;
    chunk(header, "fmt ", fmtBody({.rate = 44100}));
    // Written by hand, because chunk() would need the whole body in memory or would take a claimed
    // size without a matching file.
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(header, kHourBytes);
    // The RIFF size covers just these 44 header bytes less 8. That does not matter, since the
    // parser ignores it.
    header = riff(header);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // Extends the file to its claimed length. Otherwise the data would count as cut short and the
    // sound would be judged by the few bytes present.
    std::filesystem::resize_file(file, header.size() + kHourBytes);

    const zv::WavResult result = zv::loadWavFile(file);
    ASSERT_TRUE(std::holds_alternative<zv::WavError>(result));
    EXPECT_EQ(std::get<zv::WavError>(result).message,
              "sound lasts 3600.0 s, longer than the 10 s that a sound may last");
    std::filesystem::remove_all(dir);
}

TEST(WavConvert, MonoToStereoAtDoubleRateInterpolates) {
    const zv::PcmSound mono{22050, 1, {0.0f, 1.0f, -1.0f, 0.5f}};
    const zv::PcmSound out = zv::convertPcm(mono, 44100, 2);
    EXPECT_EQ(out.sampleRate, 44100);
    EXPECT_EQ(out.channels, 2);
    ASSERT_EQ(out.frameCount(), 2 * mono.frameCount());
    // Output frame f reads the source at f / 2. Frame 3 lies midway between 1 and -1 and gives 0,
    // frame 5 gives (-1 + 0.5) / 2 = -0.25, and frame 7 is past the last sample and holds 0.5.
    const std::vector<float> expected = {0.0f, 0.5f, 1.0f, 0.0f, -1.0f, -0.25f, 0.5f, 0.5f};
    for (std::size_t f = 0; f < expected.size(); ++f) {
        // Both output channels carry the one mono signal.
        EXPECT_FLOAT_EQ(out.samples[2 * f], expected[f]) << f;
        EXPECT_FLOAT_EQ(out.samples[2 * f + 1], expected[f]) << f;
    }
}

TEST(WavConvert, DownsamplesByPickingInterpolatedPositions) {
    zv::PcmSound in{48000, 1, {}};
    for (int i = 0; i < 300; ++i) in.samples.push_back(static_cast<float>(i) / 300.0f);
    const zv::PcmSound out = zv::convertPcm(in, 16000, 1);
    ASSERT_EQ(out.frameCount(), 100u);
    // The ratio 48000 / 16000 is 3, so each output frame falls exactly on a source sample and no
    // blending occurs.
    for (std::size_t f = 0; f < out.frameCount(); ++f) EXPECT_FLOAT_EQ(out.samples[f], in.samples[3 * f]);

    // A ratio that is not whole: 441 * 48000 / 44100 = 480 frames. On a constant level,
    // interpolation must not add ripple or fade at the end.
    const zv::PcmSound odd = zv::convertPcm(zv::PcmSound{44100, 1, std::vector<float>(441, 0.25f)}, 48000, 1);
    EXPECT_EQ(odd.frameCount(), 480u);
    for (float s : odd.samples) EXPECT_FLOAT_EQ(s, 0.25f);
}

TEST(WavConvert, MixesChannelsDown) {
    const zv::PcmSound stereo{8000, 2, {1.0f, 0.0f, 0.5f, -0.5f}};
    // Mono is the average of the two: (1 + 0) / 2 = 0.5 and (0.5 - 0.5) / 2 = 0.
    EXPECT_EQ(zv::convertPcm(stereo, 8000, 1).samples, (std::vector<float>{0.5f, 0.0f}));
    // With the same rate and channel count the samples come back unchanged.
    EXPECT_EQ(zv::convertPcm(stereo, 8000, 2).samples, stereo.samples);

    // 5.1: front left only, then every channel at full scale.
    const zv::PcmSound surround{8000, 6, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}};
    const zv::PcmSound out = zv::convertPcm(surround, 8000, 2);
    ASSERT_EQ(out.frameCount(), 2u);
    // Only the sign is checked, which leaves the weight of the front left channel open. The right
    // side must stay at exactly 0.
    EXPECT_GT(out.samples[0], 0.0f);
    EXPECT_FLOAT_EQ(out.samples[1], 0.0f);
    // Six channels at full scale must not push the result above 1.
    EXPECT_FLOAT_EQ(out.samples[2], 1.0f);
    EXPECT_FLOAT_EQ(out.samples[3], 1.0f);
}

TEST(WavConvert, RejectsUnsupportedTargets) {
    const zv::PcmSound mono{8000, 1, {0.0f}};
    // Three output channels and a rate of 0 are errors in the call, so they throw instead of
    // returning an empty sound.
    EXPECT_THROW(zv::convertPcm(mono, 8000, 3), std::invalid_argument);
    EXPECT_THROW(zv::convertPcm(mono, 0, 2), std::invalid_argument);
    // An empty input with a valid target is no error and gives an empty result.
    EXPECT_TRUE(zv::convertPcm(zv::PcmSound{8000, 1, {}}, 44100, 2).samples.empty());
}

}  // namespace
