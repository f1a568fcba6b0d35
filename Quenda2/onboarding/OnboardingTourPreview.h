#pragma once

// A tour for the gallery: its own state over in-memory defaults, standing at one step of one block
// with the step's clip ended and a click counted, and a simulated Pro Tools for the Pro Tools
// steps (running or not, with a session or none, the demo packs in a given state). The fixtures
// lay a GuidedTourOverlay over `context`.
//     OnboardingTourPreview { id: tour; blockID: "import"; stepID: "import-pt"; proToolsRunning: true }

#include <Quenda2/onboarding/OnboardingState.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sk {
class UserDefaults;
}

namespace quenda::onboarding {

class OnboardingTourPreview : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString blockID MEMBER blockID_)
    Q_PROPERTY(QString stepID MEMBER stepID_)
    Q_PROPERTY(bool proToolsRunning MEMBER running_)
    Q_PROPERTY(QString sessionName MEMBER sessionName_)
    // The step reached with Back from the next one.
    Q_PROPERTY(bool arrivedBack MEMBER arrivedBack_)
    // "notStarted", "downloading", "unpacking", "ready" or "failed".
    Q_PROPERTY(QString demoState MEMBER demoState_)
    Q_PROPERTY(quenda::onboarding::OnboardingTourContext* context READ context NOTIFY ready)

public:
    explicit OnboardingTourPreview(QObject* parent = nullptr);
    ~OnboardingTourPreview() override;

    void classBegin() override {}
    void componentComplete() override;

    OnboardingTourContext* context() const { return context_.get(); }

Q_SIGNALS:
    void ready();

private:
    QString blockID_;
    QString stepID_;
    bool running_ = false;
    bool arrivedBack_ = false;
    QString sessionName_;
    QString demoState_ = QStringLiteral("notStarted");
    std::unique_ptr<sk::UserDefaults> defaults_;
    std::unique_ptr<OnboardingPresenting> presenter_;
    std::unique_ptr<OnboardingState> state_;
    std::unique_ptr<OnboardingTourContext> context_;
};

} // namespace quenda::onboarding
