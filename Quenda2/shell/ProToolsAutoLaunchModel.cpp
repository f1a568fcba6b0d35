/*
 * Turns the stored preference into one of three reactions when the main content appears: launch,
 * stay quiet, or raise the question. An answer is stored first, then dismisses the question, and a
 * positive one launches at once. Launches are cancellable tasks in two separate handles, because
 * leaving the main content cancels only the one its arrival started.
 */
#include <Quenda2/shell/ProToolsAutoLaunchModel.h>

#include <Quenda2/automation/accessibility/MacDAWDetection.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QPointer>

namespace quenda::shell {

ProToolsAutoLaunchModel::Preference ProToolsAutoLaunchModel::preference(const sk::UserDefaults& defaults)
{
    const std::optional<std::string> raw = defaults.string(preferenceKey);
    if (raw && *raw == enabled) {
        return Preference::enabled;
    }
    if (raw && *raw == disabled) {
        return Preference::disabled;
    }
    return Preference::unasked;
}

ProToolsAutoLaunchModel::ProToolsAutoLaunchModel(sk::UserDefaults& defaults, DAWDetectionService& detection,
                                                 QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , detection_(detection)
{
}

// Neither launch may go on using the detection service on behalf of a model that is gone.
ProToolsAutoLaunchModel::~ProToolsAutoLaunchModel()
{
    arrivalLaunch_.cancel();
    answerLaunch_.cancel();
}

QString ProToolsAutoLaunchModel::title() const
{
    return tr("Open Pro Tools automatically?");
}

QString ProToolsAutoLaunchModel::message() const
{
    return tr("It starts in the background. Change it anytime in Settings.");
}

QString ProToolsAutoLaunchModel::openAutomaticallyLabel() const
{
    return tr("Open Automatically");
}

QString ProToolsAutoLaunchModel::notNowLabel() const
{
    return tr("Not Now");
}

void ProToolsAutoLaunchModel::mainContentAppeared()
{
    // A repeated arrival replaces the earlier launch. The handle is emptied too, so that a
    // preference of disabled or unasked leaves no old launch to be read from it.
    arrivalLaunch_.cancel();
    arrivalLaunch_ = {};
    switch (preference(defaults_)) {
    case Preference::enabled:
        arrivalLaunch_ = startLaunch();
        break;
    case Preference::disabled:
        break;
    case Preference::unasked:
        setAsking(true);
        break;
    }
}

void ProToolsAutoLaunchModel::mainContentDisappeared()
{
    arrivalLaunch_.cancel();
}

void ProToolsAutoLaunchModel::openAutomatically()
{
    defaults_.setString(std::string(preferenceKey), std::string(enabled));
    setAsking(false);
    // Kept apart from the arrival's launch: the user asked for this one, so mainContentDisappeared
    // leaves it running.
    answerLaunch_ = startLaunch();
}

void ProToolsAutoLaunchModel::notNow()
{
    defaults_.setString(std::string(preferenceKey), std::string(disabled));
    setAsking(false);
}

void ProToolsAutoLaunchModel::setAsking(bool asking)
{
    // The signal is sent only on a real change; a second arrival while the question is up sends
    // nothing.
    if (isAsking_ == asking) {
        return;
    }
    isAsking_ = asking;
    emit isAskingChanged();
}

sk::TaskHandle<void> ProToolsAutoLaunchModel::startLaunch()
{
    // The launch is not started when the main content went away before the task's first turn.
    return sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
        // The model is tested first because the task may get its first turn after the model was
        // destroyed.
        if (!self || stop.stop_requested()) {
            co_return;
        }
        co_await self->detection_.autoLaunch();
    });
}

} // namespace quenda::shell
