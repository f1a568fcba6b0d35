#pragma once

// The demo pointer of a tour step: it travels to each target of the highlight (the cutout, then
// its zones) and clicks it (press and ripple) or selects it (press and a drag corner to corner
// under a growing marquee), lighting the ring and the zones as it goes, paced by the tuning
// tables, fitted into a time budget or following the step's narration. A still pose under reduced
// motion. The demo restarts when its identity (step, gesture, budget) changes, from wherever the
// pointer is. Each state change carries the animation that QML plays it with. Main thread.

#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>
#include <Quenda2/onboarding/OnboardingTuning.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class Sleeper;
}

namespace quenda::onboarding {

// How a change of the pointer's state is played.
struct CursorAnimation {
    enum class Kind { none, easeInOut, easeOut, spring };
    Kind kind = Kind::none;
    double duration = 0; // seconds; a spring's response
    double damping = 1;  // a spring's damping fraction
    bool operator==(const CursorAnimation&) const = default;
};

struct CursorTarget {
    std::optional<QString> id; // none for the cutout
    QRectF rect;
    double cornerRadius = 0;
    OnboardingDemoGesture gesture = OnboardingDemoGesture::click;
};

// The cutout first (selected when there are zones, else given the step's gesture), then each zone,
// clicked.
std::vector<CursorTarget> cursorTargets(const OnboardingHighlightGeometry& highlight, OnboardingDemoGesture gesture);
// 0.32 s without a tip; else the distance over 900 points a second, within 0.18 to 0.62 s.
double cursorMoveTime(const std::optional<QPointF>& from, const QPointF& to);

class OnboardingAppCursorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(QVariantMap highlight READ highlightValue WRITE setHighlightValue NOTIFY inputsChanged)
    Q_PROPERTY(QString stepID READ stepID WRITE setStepID NOTIFY inputsChanged)
    Q_PROPERTY(Gesture gesture READ gestureValue WRITE setGestureValue NOTIFY inputsChanged)
    // Below 0: no budget.
    Q_PROPERTY(double budget READ budgetValue WRITE setBudgetValue NOTIFY inputsChanged)
    Q_PROPERTY(QString narrationClip READ narrationClip WRITE setNarrationClip NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF pointerSize READ pointerSize WRITE setPointerSize NOTIFY inputsChanged)
    // Off, the demo stops where it is (the view is gone); on, it starts again.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY inputsChanged)
    // The pointer's state, each with the animation of its last change ({kind, duration, damping}).
    Q_PROPERTY(QPointF pointerTip READ pointerTipOrCutout NOTIFY stateChanged)
    Q_PROPERTY(bool isPressing READ isPressing NOTIFY stateChanged)
    Q_PROPERTY(bool isIlluminated READ isIlluminated NOTIFY stateChanged)
    Q_PROPERTY(QString activeZoneID READ activeZoneIDValue NOTIFY stateChanged)
    Q_PROPERTY(int sweepIndex READ sweepIndexValue NOTIFY stateChanged)
    Q_PROPERTY(QRectF sweepTarget READ sweepTarget NOTIFY stateChanged)
    Q_PROPERTY(double sweepTargetRadius READ sweepTargetRadius NOTIFY stateChanged)
    Q_PROPERTY(double sweepFraction READ sweepFraction NOTIFY stateChanged)
    Q_PROPERTY(bool marqueeVisible READ marqueeVisible NOTIFY stateChanged)
    Q_PROPERTY(bool hasClickPoint READ hasClickPoint NOTIFY stateChanged)
    Q_PROPERTY(QPointF clickPoint READ clickPointValue NOTIFY stateChanged)
    Q_PROPERTY(bool clickRippleExpanded READ clickRippleExpanded NOTIFY stateChanged)
    Q_PROPERTY(double pressScale READ pressScale NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap tipAnimation READ tipAnimation NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap pressAnimation READ pressAnimation NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap lightAnimation READ lightAnimation NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap sweepAnimation READ sweepAnimation NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap marqueeAnimation READ marqueeAnimation NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap rippleAnimation READ rippleAnimation NOTIFY stateChanged)

public:
    enum class Gesture { Select, Click };
    Q_ENUM(Gesture)

    enum class Field { tip, pressing, illuminated, activeZone, sweepIndex, sweepFraction, marquee, clickPoint, ripple };
    struct Change {
        Field field;
        CursorAnimation animation;
    };

    // Narration time of the clip while it plays, else none.
    using NarrationClock = std::function<std::optional<double>(const std::string& clip)>;
    // What cursors made in QML use (the application installs them once).
    static void setDefaultServices(sk::Sleeper* sleeper, NarrationClock narration);

    explicit OnboardingAppCursorModel(QObject* parent = nullptr);
    ~OnboardingAppCursorModel() override;

    void setSleeper(sk::Sleeper* sleeper) { sleeper_ = sleeper; }
    void setNarrationClock(NarrationClock clock) { narration_ = std::move(clock); }
    // Sees every change with its animation (tests, the benchmark).
    // Pacing in place of the step's tuned one (tests).
    void setPacing(std::optional<OnboardingTuning::CursorPacing> pacing) { pacingOverride_ = pacing; }
    void setObserver(std::function<void(const Change&)> observer) { observer_ = std::move(observer); }

    const OnboardingHighlightGeometry& highlight() const { return highlight_; }
    void setHighlight(const OnboardingHighlightGeometry& highlight);
    QVariantMap highlightValue() const;
    void setHighlightValue(const QVariantMap& value);
    QString stepID() const { return stepID_; }
    void setStepID(const QString& id);
    OnboardingDemoGesture gesture() const { return gesture_; }
    void setGesture(OnboardingDemoGesture gesture);
    Gesture gestureValue() const { return gesture_ == OnboardingDemoGesture::select ? Gesture::Select : Gesture::Click; }
    void setGestureValue(Gesture g) { setGesture(g == Gesture::Select ? OnboardingDemoGesture::select : OnboardingDemoGesture::click); }
    std::optional<double> budget() const { return budget_; }
    void setBudget(std::optional<double> budget);
    double budgetValue() const { return budget_.value_or(-1.0); }
    void setBudgetValue(double budget) { setBudget(budget >= 0 ? std::optional<double>(budget) : std::nullopt); }
    QString narrationClip() const { return narrationClip_; }
    void setNarrationClip(const QString& clip);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    QSizeF pointerSize() const { return pointerSize_; }
    void setPointerSize(const QSizeF& size);
    bool running() const { return running_; }
    void setRunning(bool running);

    // The demo's identity: step, gesture and budget ("import-1#click#-1.0").
    QString identity() const;
    bool demoRunning() const { return !task_.isFinished(); }
    int passesPlayed() const { return passesPlayed_; }

    const std::optional<QPointF>& pointerTip() const { return pointerTip_; }
    QPointF pointerTipOrCutout() const { return pointerTip_.value_or(highlight_.cutout.rect.topLeft()); }
    bool isPressing() const { return isPressing_; }
    bool isIlluminated() const { return isIlluminated_; }
    const std::optional<QString>& activeZoneID() const { return activeZoneID_; }
    QString activeZoneIDValue() const { return activeZoneID_.value_or(QString()); }
    const std::optional<int>& sweepIndex() const { return sweepIndex_; }
    int sweepIndexValue() const { return sweepIndex_.value_or(-1); }
    QRectF sweepTarget() const;
    double sweepTargetRadius() const;
    double sweepFraction() const { return sweepFraction_; }
    bool marqueeVisible() const { return marqueeVisible_; }
    const std::optional<QPointF>& clickPoint() const { return clickPoint_; }
    bool hasClickPoint() const { return clickPoint_.has_value(); }
    QPointF clickPointValue() const { return clickPoint_.value_or(QPointF()); }
    bool clickRippleExpanded() const { return clickRippleExpanded_; }
    // 0.84 pressed for a click gesture, 0.91 for a select, else 1.
    double pressScale() const;
    QVariantMap tipAnimation() const;
    QVariantMap pressAnimation() const;
    QVariantMap lightAnimation() const;
    QVariantMap sweepAnimation() const;
    QVariantMap marqueeAnimation() const;
    QVariantMap rippleAnimation() const;

Q_SIGNALS:
    void inputsChanged();
    void stateChanged();

private:
    void restartIfIdentityChanged();
    void restart();
    QCoro::Task<void> runDemo(std::stop_token stop);
    QCoro::Task<bool> waitFor(double seconds, std::stop_token stop);
    QCoro::Task<bool> click(const CursorTarget& target, bool last, const OnboardingTuning::CursorPacing& pacing,
                            std::stop_token stop);
    QCoro::Task<bool> select(int index, const CursorTarget& target, const OnboardingTuning::CursorPacing& pacing,
                             std::stop_token stop);
    QCoro::Task<bool> beatWait(int index, const std::vector<double>& beats, std::stop_token stop);

    void setTip(std::optional<QPointF> tip, CursorAnimation animation);
    void setPressing(bool pressing, CursorAnimation animation);
    void setIlluminated(bool lit, CursorAnimation animation);
    void setActiveZone(std::optional<QString> id, CursorAnimation animation);
    void setSweepIndex(std::optional<int> index);
    void setSweepFraction(double fraction, CursorAnimation animation);
    void setMarquee(bool visible, CursorAnimation animation);
    void setClickPoint(std::optional<QPointF> point);
    void setRipple(bool expanded, CursorAnimation animation);
    void note(Field field, CursorAnimation animation);

    sk::Sleeper* sleeper_ = nullptr;
    NarrationClock narration_;
    std::function<void(const Change&)> observer_;
    std::optional<OnboardingTuning::CursorPacing> pacingOverride_;

    OnboardingHighlightGeometry highlight_;
    QString stepID_;
    OnboardingDemoGesture gesture_ = OnboardingDemoGesture::click;
    std::optional<double> budget_;
    QString narrationClip_;
    bool reduceMotion_ = false;
    QSizeF pointerSize_{19, 22};
    bool running_ = true;

    std::optional<QPointF> pointerTip_;
    bool isPressing_ = false;
    bool isIlluminated_ = false;
    std::optional<QString> activeZoneID_;
    std::optional<int> sweepIndex_;
    double sweepFraction_ = 0;
    bool marqueeVisible_ = false;
    std::optional<QPointF> clickPoint_;
    bool clickRippleExpanded_ = false;
    CursorAnimation tipAnimation_, pressAnimation_, lightAnimation_, sweepAnimation_, marqueeAnimation_,
        rippleAnimation_;

    std::optional<QString> runningIdentity_;
    bool restartQueued_ = false;
    int passesPlayed_ = 0;
    std::vector<CursorTarget> targets_;
    sk::TaskHandle<void> task_;
};

} // namespace quenda::onboarding
