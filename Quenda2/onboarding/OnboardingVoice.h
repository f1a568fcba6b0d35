#pragma once

// The narration player: plays a step's clip through an audio output of its own, knows which clip
// is speaking and which played to its end, resumes a clip after the output's configuration
// changed or it failed to start, and lets the output go idle 1.5 s after narration stops. The
// render pass measures what it plays for the presenter (OnboardingVoiceMeter). Main thread,
// except the render pass.

#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace sk {
class Clock;
class Sleeper;
namespace audio {
class AudioOutput;
}
} // namespace sk

namespace quenda::onboarding {

class OnboardingVoice : public QObject {
    Q_OBJECT

public:
    enum class Outcome { started, engineFailed, nothingToPlay };

    struct ResumeTarget {
        std::string name;
        double seconds = 0;
        bool operator==(const ResumeTarget&) const = default;
    };

    // Finds a clip's file by its name (without the "m4a" extension); none when there is no such clip.
    using ClipLocator = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

    OnboardingVoice(sk::audio::AudioOutput& output, sk::Sleeper& sleeper, sk::Clock& clock, ClipLocator clips,
                    QObject* parent = nullptr);
    ~OnboardingVoice() override;

    Outcome playClip(const std::string& name, double seconds);
    // The tour's call for the current step: a step without narration lets a playing clip finish,
    // the clip already speaking or just finished is not started again.
    QCoro::Task<void> speak(std::optional<std::string> name);
    void stop();
    QCoro::Task<void> awaitRelease();
    void scheduleResume();
    std::optional<double> playerPosition(const std::string& name) const;
    std::optional<double> resumePosition(const std::string& name) const;

    const std::optional<std::string>& speaking() const { return speaking_; }
    const std::optional<std::string>& completedClip() const { return completedClip_; }
    const std::optional<ResumeTarget>& resumeTarget() const { return resumeTarget_; }
    void setResumeTarget(std::optional<ResumeTarget> target) { resumeTarget_ = std::move(target); }
    bool isPlaying() const;
    std::int64_t playbackGeneration() const { return playbackGeneration_; }
    OnboardingVoiceMeterStore& meterStore() { return *meterStore_; }

    // The clips' folder of the installed program, and beside the build's executables.
    static ClipLocator installedClips();

private:
    struct Segment;
    struct RenderState;

    void halt();
    void playbackFinished(std::int64_t generation);
    void scheduleRelease();
    void configurationChanged();
    void segmentEnded();

    sk::audio::AudioOutput& output_;
    sk::Sleeper& sleeper_;
    sk::Clock& clock_;
    ClipLocator clips_;
    std::shared_ptr<OnboardingVoiceMeterStore> meterStore_;
    std::shared_ptr<RenderState> render_;
    std::unique_ptr<QSocketNotifier> endNotifier_;
    std::int64_t playbackGeneration_ = 0;
    std::shared_ptr<Segment> scheduled_;
    std::optional<std::string> speaking_;
    std::optional<std::string> completedClip_;
    std::optional<ResumeTarget> resumeTarget_;
    sk::TaskHandle<void> resumeTask_;
    double elapsedOffset_ = 0;
    std::optional<std::chrono::nanoseconds> startedAt_; // on the clock's monotonic timeline
    sk::TaskHandle<void> releaseTask_;
    double runningRate_ = 0;
};

} // namespace quenda::onboarding
