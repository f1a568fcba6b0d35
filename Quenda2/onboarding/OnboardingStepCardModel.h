#pragma once

// The tour's step card: the progress dots, Back ("All flows" on a block's first step) and the Skip
// chevron of the settings steps, the step's title and text, the Pro Tools section and the demo
// audio button where the step has them, and Continue ("Finish" on the last step), enabled once the
// step's clip has ended (a clip that cannot be played counts as ended: the presenter reports it so),
// its interactions are done and, on a Pro Tools step, a session is known. Main thread.

#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/OnboardingProToolsSection.h>
#include <Quenda2/onboarding/OnboardingStepProgress.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace quenda::onboarding {

struct OnboardingStep;
struct OnboardingBlock;

// Whether Continue may be pressed on the step with this progress.
bool onboardingContinueEnabled(const OnboardingStep& step, const OnboardingStepProgress::Snapshot& progress,
                               bool sessionKnown);

class OnboardingStepCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tour overlay")
    Q_PROPERTY(bool hasStep READ hasStep NOTIFY changed)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY changed)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY changed)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY changed)
    Q_PROPERTY(QString backTooltip READ backTooltip NOTIFY changed)
    Q_PROPERTY(bool showsSkip READ showsSkip NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool showsProToolsStatus READ showsProToolsStatus NOTIFY changed)
    Q_PROPERTY(bool showsDemoAudio READ showsDemoAudio NOTIFY changed)
    // The desktop's file manager shows the demo audio's folder.
    Q_PROPERTY(QString demoAudioLabel READ demoAudioLabel CONSTANT)
    Q_PROPERTY(bool showsContinue READ showsContinue NOTIFY changed)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY changed)
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString stepID READ stepID NOTIFY changed)
    Q_PROPERTY(quenda::onboarding::OnboardingProToolsSection* proTools READ proTools CONSTANT)

public:
    using DemoAudioHandler = std::function<void(const std::vector<std::filesystem::path>&)>;

    OnboardingStepCardModel(OnboardingProToolsSection* proTools, DemoAudioHandler onUseDemoAudio,
                            QObject* parent = nullptr);

    void setState(OnboardingState* state);

    bool hasStep() const { return step() != nullptr; }
    int dotCount() const;
    int stepIndex() const;
    QString backLabel() const;
    QString backTooltip() const;
    bool showsSkip() const;
    QString title() const;
    QString text() const;
    bool showsProToolsStatus() const;
    bool showsDemoAudio() const;
    static QString demoAudioLabel() { return QStringLiteral("Show demo audio in the file manager"); }
    bool showsContinue() const;
    bool continueEnabled() const;
    QString continueLabel() const;
    QString accessibleLabel() const;
    QString stepID() const;
    OnboardingProToolsSection* proTools() const { return proTools_; }

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void skip();
    // Continue, and Return: nothing while Continue is disabled or absent.
    Q_INVOKABLE void pressContinue();
    Q_INVOKABLE void showDemoAudio();

Q_SIGNALS:
    void changed();

private:
    const OnboardingStep* step() const;
    const OnboardingBlock* block() const;

    QPointer<OnboardingState> state_;
    QPointer<OnboardingProToolsSection> proTools_;
    DemoAudioHandler onUseDemoAudio_;
    std::vector<QMetaObject::Connection> watches_;
};

} // namespace quenda::onboarding
