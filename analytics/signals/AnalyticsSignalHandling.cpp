/*
 * Turns one posted signal into at most one call of the Analytics facade. analyticsSignalHook binds
 * the defaults into a handler, handleAnalyticsSignal visits the variant, and SignalDispatch has
 * the overload for each kind. Presets, errors and screens go straight through, while blocks and
 * the environment must first pass a once-per-run check, whose state lives in reportedBlockReasons
 * and environmentReadySent.
 */
#include <analytics/signals/AnalyticsSignalHandling.h>

#include <analytics/capture/Analytics.h>
#include <analytics/events/AnalyticsEvent.h>
#include <analytics/milestones/FirstValueMilestone.h>

#include <variant>

namespace analytics {

namespace {

void captureSignalEvent(const AnalyticsEvent& event)
{
    Analytics::capture(event.name(), event.properties());
}

struct SignalDispatch {
    const sk::UserDefaults& standardDefaults;

    void operator()(const AnalyticsSignal::PresetSaved& signal) const
    {
        captureSignalEvent(AnalyticsEvent::presetSaved(signal.type));
    }
    void operator()(const AnalyticsSignal::OnboardingBlocked& signal) const
    {
        // blockedEvent notes the reason while answering, so it is asked once per signal and its
        // answer must be sent: a second call for the same reason gives nothing.
        if (const auto event = FirstValueMilestone::blockedEvent(signal.reason, standardDefaults)) {
            captureSignalEvent(*event);
        }
    }
    void operator()(const AnalyticsSignal::AppError& signal) const
    {
        // The signal carries no severity, so whatever arrives this way is reported as an error and
        // not as a crash.
        captureSignalEvent(AnalyticsEvent::appError(AnalyticsEvent::Severity::error, signal.domain, signal.code));
    }
    void operator()(const AnalyticsSignal::Screen& signal) const { Analytics::screen(signal.name); }
    void operator()(const AnalyticsSignal::EnvironmentReady&) const
    {
        // A copy: the provider may be replaced while it runs.
        const AnalyticsEnvironmentProvider provider = analyticsEnvironmentProvider();
        if (!provider) {
            return;
        }
        // A provider with nothing to report leaves the flag alone, so a later signal still sends.
        const std::optional<AnalyticsEnvironment> environment = provider();
        // The flag is read after the provider has run, so the provider is still asked on signals
        // that come after the event went out.
        if (!environment || environmentReadySent()) {
            return;
        }
        // Raised before the capture, so an environmentReady posted from within it would already
        // find the flag set.
        environmentReadySent() = true;
        captureSignalEvent(AnalyticsEvent::environmentReady(environment->ptVersion, environment->ptslVersion));
    }
};

} // namespace

AnalyticsEnvironmentProvider& analyticsEnvironmentProvider()
{
    static AnalyticsEnvironmentProvider provider;
    return provider;
}

bool& environmentReadySent()
{
    static bool sent = false;
    return sent;
}

void handleAnalyticsSignal(const AnalyticsSignal& signal, const sk::UserDefaults& standardDefaults)
{
    std::visit(SignalDispatch{standardDefaults}, signal.value);
}

AnalyticsSignalHandler analyticsSignalHook(const sk::UserDefaults& standardDefaults)
{
    return [&standardDefaults](const AnalyticsSignal& signal) { handleAnalyticsSignal(signal, standardDefaults); };
}

} // namespace analytics
