#pragma once

// How loud the narration is and how its energy spreads over four bands, measured on the audio
// thread block by block and handed to the presenter through a store the audio thread only ever
// tries to lock; and the presenter's smoothing of those readings into its motion values.

#include <array>
#include <cstdint>
#include <mutex>

namespace quenda::onboarding {

struct OnboardingVoiceSpectrum {
    double low = 0;
    double lowMid = 0;
    double highMid = 0;
    double high = 0;
    bool operator==(const OnboardingVoiceSpectrum&) const = default;
};

struct OnboardingVoiceMeter {
    double rms = 0;
    double peak = 0;
    OnboardingVoiceSpectrum spectrum;
    bool operator==(const OnboardingVoiceMeter&) const = default;

    // One block of float planes. The zero meter for no planes, no channels, fewer than 64 frames
    // or a rate that is not a finite number above 0. Allocates nothing.
    static OnboardingVoiceMeter measure(const float* const* planes, int channels, std::int64_t frames,
                                        double sampleRate);
    // Builds the window table; called before the audio thread first measures.
    static void prepareTables();
};

// An amplitude as a display level: 0 at -48 dBFS and below, 1 at -24 dBFS and above, the square
// root of the linear share between.
double onboardingMeterLevel(double amplitude);

class OnboardingVoiceMeterStore {
public:
    // Audio thread: keeps the reading when the lock is free, drops it otherwise.
    void offer(const OnboardingVoiceMeter& meter);
    // Main thread: waits for the lock.
    OnboardingVoiceMeter read();
    // Main thread: back to zero when the lock is free at that moment.
    void resetIfFree();

private:
    std::mutex lock_;
    OnboardingVoiceMeter value_;
};

// The presenter's motion; only `flow` and `bands` follow the voice.
struct PresenterMotion {
    struct Vector {
        double dx = 0;
        double dy = 0;
    };
    struct AuroraBands {
        double low = 0;
        double lowMid = 0;
        double highMid = 0;
        double high = 0;
    };
    Vector velocity;
    Vector acceleration;
    AuroraBands bands;
    double flow = 0;

    // One display frame: `speed` in points per second, `dt` in seconds.
    void update(const OnboardingVoiceMeter& meter, double speed, double dt);
};

} // namespace quenda::onboarding
