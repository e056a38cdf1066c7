#include "platform/sound/SdlSoundOutput.h"

#include <algorithm>
#include <variant>

#include "platform/sound/WavFile.h"

namespace zv {

namespace {

constexpr int kFallbackRate = 48000;
constexpr Uint16 kBufferFrames = 512;  // about 11 ms at 48 kHz: clicks must follow the touch closely
constexpr auto kRecheck = std::chrono::milliseconds(20);

}  // namespace

SdlSoundOutput::SdlSoundOutput(std::chrono::milliseconds closeAfterIdle) : closeAfterIdle_(closeAfterIdle) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audioInitialised_ = true;
    if (!openDevice()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
        return;
    }
    usable_ = true;
    // SDL opens the device paused; it closes again if nothing plays for a while.
    closing_ = true;
    closeAfter_ = std::chrono::steady_clock::now() + closeAfterIdle_;
    watcher_ = std::thread(&SdlSoundOutput::watchIdle, this);
}

bool SdlSoundOutput::openDevice() {
    // Asking for the device's own rate spares a second resampling step in SDL or the sound server.
    SDL_AudioSpec preferred{};
    const bool known = SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0;

    SDL_AudioSpec want{};
    want.freq = known ? preferred.freq : kFallbackRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlSoundOutput::audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) return false;
    // The cache holds sounds at the device rate; a device that came back at another rate needs them anew.
    if (rate_ != 0 && have.freq != rate_) cache_.clear();
    rate_ = have.freq;
    bufferFrames_ = have.samples;
    return true;
}

void SdlSoundOutput::closeDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // no callback runs after this returns
    device_ = 0;
    voiceCount_ = 0;
}

SdlSoundOutput::~SdlSoundOutput() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (watcher_.joinable()) watcher_.join();
    // Closing stops the callback before cache_ and voices_ go.
    closeDevice();
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::play(const std::filesystem::path& file) {
    if (!available()) return;
    std::lock_guard lock(mutex_);
    if (device_ == 0 && !openDevice()) return;
    closing_ = false;
    const std::vector<float>& samples = decoded(file);
    if (samples.empty()) return;

    SDL_LockAudioDevice(device_);
    std::size_t slot = voiceCount_;
    if (slot == kMaxVoices) {
        // Full: the sound that has played longest makes way.
        slot = static_cast<std::size_t>(
            std::max_element(voices_.begin(), voices_.end(),
                             [](const Voice& a, const Voice& b) { return a.position < b.position; }) -
            voices_.begin());
    } else {
        ++voiceCount_;
    }
    voices_[slot] = Voice{samples, 0};
    SDL_UnlockAudioDevice(device_);
    // Only the watcher pauses, and it does so holding mutex_, so this cannot be undone by a stale pause.
    SDL_PauseAudioDevice(device_, 0);

    const auto frames = static_cast<long long>(samples.size() / 2) + 2LL * bufferFrames_;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(frames * 1'000'000LL / rate_) + kRecheck;
    silentAfter_ = std::max(silentAfter_, until);
    if (!watching_) {
        watching_ = true;
        wake_.notify_one();
    }
}

std::size_t SdlSoundOutput::voiceCount() const {
    std::lock_guard lock(mutex_);
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const std::size_t count = voiceCount_;
    SDL_UnlockAudioDevice(device_);
    return count;
}

bool SdlSoundOutput::devicePaused() const {
    std::lock_guard lock(mutex_);
    return device_ == 0 || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

bool SdlSoundOutput::deviceOpen() const {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

const std::vector<float>& SdlSoundOutput::decoded(const std::filesystem::path& file) {
    // Failures are cached as empty too: the bundle does not change while the app runs.
    auto [entry, inserted] = cache_.try_emplace(file.string());
    if (!inserted) return entry->second;
    WavResult result = loadWavFile(file);
    if (const auto* sound = std::get_if<PcmSound>(&result)) {
        // The decoder refuses sounds past its length limit, so what is converted here is short.
        if (sound->frameCount() > 0) entry->second = convertPcm(*sound, rate_, 2).samples;
    }
    return entry->second;
}

void SdlSoundOutput::audioCallback(void* self, Uint8* stream, int length) {
    static_cast<SdlSoundOutput*>(self)->mix(reinterpret_cast<float*>(stream),
                                            static_cast<std::size_t>(length) / sizeof(float));
}

// Runs on SDL's audio thread with the device lock held: no allocation, no waiting.
void SdlSoundOutput::mix(float* out, std::size_t sampleCount) {
    std::fill(out, out + sampleCount, 0.0f);
    for (std::size_t v = 0; v < voiceCount_;) {
        Voice& voice = voices_[v];
        const std::size_t count = std::min(sampleCount, voice.samples.size() - voice.position);
        const float* in = voice.samples.data() + voice.position;
        for (std::size_t i = 0; i < count; ++i) out[i] += in[i];
        voice.position += count;
        if (voice.position == voice.samples.size())
            voices_[v] = voices_[--voiceCount_];
        else
            ++v;
    }
    for (std::size_t i = 0; i < sampleCount; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Pauses the device once every voice has ended, so an idle app runs no mixing at all, and closes it
// after a few quiet seconds: a paused device still wakes SDL's audio thread to feed it silence.
void SdlSoundOutput::watchIdle() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!watching_) {
            if (!closing_) {
                wake_.wait(lock);
                continue;
            }
            wake_.wait_until(lock, closeAfter_);
            if (!stopping_ && !watching_ && closing_ && std::chrono::steady_clock::now() >= closeAfter_) {
                closeDevice();
                closing_ = false;
            }
            continue;
        }
        wake_.wait_until(lock, silentAfter_);
        if (stopping_) break;
        const auto now = std::chrono::steady_clock::now();
        if (now < silentAfter_) continue;  // woken early, or play() moved the deadline

        SDL_LockAudioDevice(device_);
        const bool silent = voiceCount_ == 0;
        SDL_UnlockAudioDevice(device_);
        if (silent) {
            SDL_PauseAudioDevice(device_, 1);
            watching_ = false;
            closing_ = true;
            closeAfter_ = now + closeAfterIdle_;
        } else {
            silentAfter_ = now + kRecheck;  // the device runs behind the estimate
        }
    }
}

}  // namespace zv
