#pragma once
// The import page's "Open a Pro Tools session" alert: shown while the model finds nothing to read
// the screen's tracks from (no session open in Pro Tools and no settings template), with its two
// buttons. Either button dismisses it; it shows again only when the page comes on screen again or
// the model's source becomes none again. Main thread.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quenda {

class DAWDetectionService;

class ImportNoSourceAlert : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isShowing READ isShowing NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString openButtonTitle READ openButtonTitle CONSTANT)
    Q_PROPERTY(QString cancelButtonTitle READ cancelButtonTitle CONSTANT)

public:
    // `model` and `detection` must outlive the alert; `leaveWithoutSource` takes the user back to
    // the dashboard.
    ImportNoSourceAlert(ProToolsImportSessionViewModel& model, DAWDetectionService& detection,
                        std::function<void()> leaveWithoutSource, QObject* parent = nullptr);

    bool isShowing() const { return isShowing_; }
    QString title() const { return QStringLiteral("Open a Pro Tools session"); }
    QString message() const
    {
        return QStringLiteral("Open a session in Pro Tools or load a template in Settings before importing.");
    }
    QString openButtonTitle() const { return QStringLiteral("Open Pro Tools"); }
    QString cancelButtonTitle() const { return QStringLiteral("Cancel"); }

    // The page came on screen: the source is judged as it stands.
    void pageAppeared();
    // "Open Pro Tools": dismisses the alert, then launches Pro Tools when it does not run and
    // brings it to the front.
    Q_INVOKABLE void openProTools();
    QCoro::Task<void> launchAndActivate();
    // "Cancel": dismisses the alert and leaves the page.
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    void judge();
    void setShowing(bool showing);

    ProToolsImportSessionViewModel& model_;
    DAWDetectionService& detection_;
    std::function<void()> leaveWithoutSource_;
    std::optional<ImportSource> judged_;
    bool isShowing_ = false;
    sk::TaskHandle<void> task_;
};

} // namespace quenda
