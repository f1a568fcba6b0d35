#pragma once

// Whether arriving at the main content starts Pro Tools in the background. The choice is the
// user default "Quenda2.settings.proToolsAutoLaunch": "enabled" starts it on every arrival,
// "disabled" never, anything else (absent included) asks with a small alert until the user
// answers. The settings window's general pane edits the same key. Main thread.

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string_view>

namespace sk {
class UserDefaults;
}

namespace quenda {
class DAWDetectionService;
}

namespace quenda::shell {

class ProToolsAutoLaunchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the root scene's view model.")
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY isAskingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString openAutomaticallyLabel READ openAutomaticallyLabel CONSTANT)
    Q_PROPERTY(QString notNowLabel READ notNowLabel CONSTANT)

public:
    static constexpr std::string_view preferenceKey = "Quenda2.settings.proToolsAutoLaunch";
    static constexpr std::string_view unasked = "unasked";
    static constexpr std::string_view enabled = "enabled";
    static constexpr std::string_view disabled = "disabled";

    enum class Preference { unasked, enabled, disabled };
    // The stored text read as a preference: absent or unknown text counts as unasked.
    static Preference preference(const sk::UserDefaults& defaults);

    // Both must outlive the model.
    ProToolsAutoLaunchModel(sk::UserDefaults& defaults, DAWDetectionService& detection, QObject* parent = nullptr);
    ~ProToolsAutoLaunchModel() override;

    bool isAsking() const { return isAsking_; }
    QString title() const;
    QString message() const;
    QString openAutomaticallyLabel() const;
    QString notNowLabel() const;

    // The main content has appeared: start Pro Tools, do nothing, or ask, as the preference says.
    void mainContentAppeared();
    // The main content has gone: a launch it started is cancelled.
    void mainContentDisappeared();
    // The launch started by the main content's arrival, if any (tests await it).
    const sk::TaskHandle<void>& arrivalLaunch() const { return arrivalLaunch_; }
    // The launch started by "Open Automatically", if any.
    const sk::TaskHandle<void>& answerLaunch() const { return answerLaunch_; }

    // The alert's buttons; each dismisses it.
    Q_INVOKABLE void openAutomatically();
    Q_INVOKABLE void notNow();

signals:
    void isAskingChanged();

private:
    void setAsking(bool asking);
    sk::TaskHandle<void> startLaunch();

    sk::UserDefaults& defaults_;
    DAWDetectionService& detection_;
    bool isAsking_ = false;
    sk::TaskHandle<void> arrivalLaunch_;
    sk::TaskHandle<void> answerLaunch_;
};

} // namespace quenda::shell
