// Sound of the desktop backend: a square-wave tone generator feeding a
// PortAudio output stream. Tones wait in a ring that the program thread
// fills and the audio callback empties, in order. Without an output device
// the program runs silently.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

constexpr float AMPLITUDE = 0.2f;
constexpr double TICKS_PER_SECOND = 18.2;
constexpr double LONGEST_TONE_TICKS = 65535;  // about one hour
constexpr size_t RING_SIZE = 1024;
constexpr float MAX_FREQUENCY = 20000;  // higher tones play as rests

struct TONE {
    float FREQUENCY;  // Hz; 0 for a rest
    double SECONDS;
};

enum { NOT_STARTED, STARTING, PLAYING, SILENT };
std::atomic<int> state{NOT_STARTED};
TONE ring[RING_SIZE];
std::atomic<size_t> ringHead{0}, ringTail{0};  // callback reads at head, program writes at tail
std::atomic<double> sampleRate{44100};
PaStream* stream = nullptr;

// Callback state.
float toneFrequency = 0;
int64_t toneLeft = 0;
double phase = 0;

int Generate(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags,
             void*) {
    DesktopToneRender(static_cast<float*>(output), frames, sampleRate.load(std::memory_order_relaxed));
    return paContinue;
}

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

void OpenDevice() {
    // ALSA and JACK report every device they probe on standard error.
    snd_lib_error_set_handler(SilentAlsa);
    jack_set_error_function(SilentJack);
    jack_set_info_function(SilentJack);
    if (Pa_Initialize() != paNoError) {
        state = SILENT;
        return;
    }
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info) {
        state = SILENT;
        return;
    }
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = 1;
    p.sampleFormat = paFloat32;
    p.suggestedLatency = info->defaultLowOutputLatency;
    for (double rate : {44100.0, info->defaultSampleRate, 48000.0}) {
        if (!(rate > 0)) continue;
        sampleRate = rate;
        if (Pa_OpenStream(&stream, nullptr, &p, rate, paFramesPerBufferUnspecified, paNoFlag, Generate, nullptr) ==
            paNoError)
            break;
        stream = nullptr;
    }
    if (!stream || Pa_StartStream(stream) != paNoError) {
        state = SILENT;
        return;
    }
    state = PLAYING;
}

}  // namespace

double DesktopToneSeconds(float frequency, float ticks) {
    if (!(ticks > 0)) return 0;
    double seconds = std::min<double>(ticks, LONGEST_TONE_TICKS) / TICKS_PER_SECOND;
    // A tone shorter than one period of itself still plays that period: a
    // click rather than nothing.
    if (std::isfinite(frequency) && frequency > 0 && frequency < MAX_FREQUENCY)
        seconds = std::max(seconds, 1.0 / frequency);
    return seconds;
}

bool DesktopToneQueue(float frequency, double seconds) {
    if (!(seconds > 0)) return false;
    float f = std::isfinite(frequency) && frequency > 0 && frequency < MAX_FREQUENCY ? frequency : 0;
    size_t tail = ringTail.load(std::memory_order_relaxed);
    if (tail - ringHead.load(std::memory_order_acquire) >= RING_SIZE) return false;  // full: dropped
    ring[tail % RING_SIZE] = TONE{f, seconds};
    ringTail.store(tail + 1, std::memory_order_release);
    return true;
}

void DesktopToneRender(float* out, unsigned long frames, double rate) {
    for (unsigned long i = 0; i < frames; i++) {
        while (toneLeft <= 0) {
            size_t head = ringHead.load(std::memory_order_relaxed);
            if (head == ringTail.load(std::memory_order_acquire)) break;
            const TONE& t = ring[head % RING_SIZE];
            toneFrequency = t.FREQUENCY;
            toneLeft = int64_t(std::llround(t.SECONDS * rate));
            phase = 0;
            ringHead.store(head + 1, std::memory_order_release);
        }
        float v = 0;
        if (toneLeft > 0) {
            toneLeft--;
            if (toneFrequency > 0) {
                v = phase < 0.5 ? AMPLITUDE : -AMPLITUDE;
                phase += toneFrequency / rate;
                if (phase >= 1) phase -= std::floor(phase);
            }
        }
        out[i] = v;
    }
}

void DesktopSoundStart() {
    int expected = NOT_STARTED;
    if (!state.compare_exchange_strong(expected, STARTING)) return;
    std::thread(OpenDevice).detach();  // probing devices can take a while
}

void PlayTone(float frequency, float ticks) {
    int now = state.load();
    if (now == NOT_STARTED || now == SILENT) return;
    DesktopToneQueue(frequency, DesktopToneSeconds(frequency, ticks));
}

void PlayBeep() { PlayTone(800.0f, float(0.15 * TICKS_PER_SECOND)); }
