#pragma once

// The onboarding hub: the welcome page that moves on by itself after a pause (a click skips it),
// and the workflow stage whose cards sit over the dashboard's three workflow columns, found by
// their anchor frames. The stage plays the walkthrough the first time it shows; then the cards
// carry their badges and a click starts the block. Main thread.

#include <Quenda2/onboarding/OnboardingHubWalkthrough.h>
#include <Quenda2/ui/OnboardingAnchorID.h>

#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace quenda::onboarding {

using OnboardingAnchorFrames = std::map<ui::OnboardingAnchorID, QRectF>;

// `rect` inside `container` inset by 6 on every side; none when less than 24 x 24 remains.
std::optional<QRectF> clampSpotlightRect(const QRectF& rect, const QSizeF& container);

// The stage's targets: each anchored column that can be placed, padded by 8 and clamped into a
// stage of `stageFrame` (in the anchors' coordinates), with the zones of its column clipped to it.
std::vector<HubFlowTarget> placeHubFlowTargets(const OnboardingAnchorFrames& anchors, const QRectF& stageFrame);

class OnboardingHubModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tour makes the hub's model.")
    Q_PROPERTY(bool onWelcome READ onWelcome NOTIFY changed)
    Q_PROPERTY(bool welcomeAppeared READ welcomeAppeared NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool introPlaying READ introPlaying NOTIFY changed)
    Q_PROPERTY(bool showsAllFlows READ showsAllFlows NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString hoveredBlockID READ hoveredBlockID NOTIFY changed)
    Q_PROPERTY(QString cueKey READ cueKey NOTIFY changed)
    Q_PROPERTY(QRectF stageFrame READ stageFrame WRITE setStageFrame NOTIFY changed)
    // Each {blockID, rect, cornerRadius, zones, enabled, completed, badge, accessibleName, accessibleHint}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The veil's holes ({rect, cornerRadius}); `veilPlain` when it is a plain dark rectangle.
    Q_PROPERTY(QVariantList veilCutouts READ veilCutouts NOTIFY changed)
    Q_PROPERTY(bool veilPlain READ veilPlain NOTIFY changed)
    // {highlight, stepID, click, budget} of the demo pointer, empty when none shows.
    Q_PROPERTY(QVariantMap pointer READ pointer NOTIFY changed)

public:
    OnboardingHubModel(OnboardingState& state, OnboardingHubPresenting& presenter, sk::Sleeper& sleeper,
                       std::function<bool()> hasClip, QObject* parent = nullptr);
    ~OnboardingHubModel() override;

    static constexpr double welcomePause = 1.55;
    static constexpr double welcomeFade = 0.28;

    void setAnchors(OnboardingAnchorFrames anchors);
    // The frames as an anchors host holds them: raw anchor id to window rectangle; unknown ids
    // are left out.
    Q_INVOKABLE void setAnchorFrames(const QVariantMap& frames);

    // The welcome page came into view: after the pause it leaves by itself.
    Q_INVOKABLE void welcomeShown();
    Q_INVOKABLE void advanceFromWelcome();
    // The stage came into view or left it.
    Q_INVOKABLE void stageShown();
    Q_INVOKABLE void stageHidden();
    // The hub left the screen: a pending switch is dropped, the simulated clock stops.
    Q_INVOKABLE void hubHidden();
    Q_INVOKABLE void setHovered(const QString& blockID, bool hovered);
    Q_INVOKABLE void selectFlow(const QString& blockID);

    bool onWelcome() const;
    bool welcomeAppeared() const { return welcomeAppeared_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    bool introPlaying() const { return walkthrough_.introPlaying(); }
    bool showsAllFlows() const;
    QString headerTitle() const { return walkthrough_.headerTitle(); }
    QString hoveredBlockID() const { return hovered_; }
    QString cueKey() const;
    QRectF stageFrame() const { return stageFrame_; }
    void setStageFrame(const QRectF& frame);
    QVariantList cards() const;
    QVariantList veilCutouts() const;
    bool veilPlain() const;
    QVariantMap pointer() const;

    std::vector<HubFlowTarget> flowTargets() const { return placeHubFlowTargets(anchors_, stageFrame_); }
    std::vector<HubFlowTarget> visibleTargets() const;
    OnboardingHubWalkthrough& walkthrough() { return walkthrough_; }

Q_SIGNALS:
    void changed();

private:
    void setWelcomeAppeared(bool appeared);

    OnboardingState& state_;
    sk::Sleeper& sleeper_;
    OnboardingHubWalkthrough walkthrough_;
    OnboardingAnchorFrames anchors_;
    QRectF stageFrame_;
    QString hovered_;
    bool reduceMotion_ = false;
    bool welcomeAppeared_ = false;
    sk::TaskHandle<void> appearanceTask_;
    sk::TaskHandle<void> delayedActionTask_;
};

} // namespace quenda::onboarding
