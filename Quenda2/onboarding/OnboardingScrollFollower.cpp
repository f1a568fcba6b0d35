#include <Quenda2/onboarding/OnboardingScrollFollower.h>

#include <Quenda2/onboarding/OnboardingState.h>
#include <Quenda2/onboarding/OnboardingTuning.h>
#include <Quenda2/ui/OnboardingAnchor.h>

#include <SystemKit/time/Sleeper.h>

#include <QtQml/qqml.h>

#include <algorithm>

namespace quenda::onboarding {

namespace {
constexpr double followDelay = 0.26;
constexpr double unitX = 0.5;
constexpr double unitY = 0.38;
} // namespace

OnboardingScrollFollower::OnboardingScrollFollower(QObject* parent) : QObject(parent), sleeper_(&sk::systemSleeper()) {}

OnboardingScrollFollower::~OnboardingScrollFollower()
{
    task_.cancel();
}

void OnboardingScrollFollower::setState(OnboardingState* state)
{
    if (state == state_) {
        return;
    }
    QObject::disconnect(stateWatch_);
    state_ = state;
    if (state_) {
        stateWatch_ = connect(state_, &content::ContentTour::changed, this, [this] { followCurrentStep(); });
    }
    emit stateChanged();
    followCurrentStep();
}

QObject* OnboardingScrollFollower::stateObject() const
{
    return state_;
}

void OnboardingScrollFollower::setStateObject(QObject* state)
{
    setState(qobject_cast<OnboardingState*>(state));
}

void OnboardingScrollFollower::setFlickable(QQuickItem* flickable)
{
    if (flickable == flickable_) {
        return;
    }
    flickable_ = flickable;
    emit flickableChanged();
}

void OnboardingScrollFollower::followCurrentStep()
{
    const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
    std::optional<std::string> identity = step ? std::optional<std::string>(step->id) : std::nullopt;
    if (identity == identity_) {
        return;
    }
    identity_ = std::move(identity);
    task_.cancel();
    task_ = {};
    if (!step || !step->anchor || !sleeper_) {
        return;
    }
    const std::string anchor(ui::rawValue(*step->anchor));
    QPointer<OnboardingScrollFollower> self(this);
    sk::Sleeper* sleeper = sleeper_;
    task_ = sk::TaskHandle<void>::start(this, [self, sleeper, anchor](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, followDelay, stop);
        if (stop.stop_requested() || !self || !self->flickable_) {
            co_return;
        }
        QQuickItem* content = self->flickable_->property("contentItem").value<QQuickItem*>();
        QQuickItem* target = anchoredItem(content, anchor);
        if (!target) {
            co_return;
        }
        const QPointF position = contentPositionShowing(self->flickable_, target);
        emit self->scrollRequested(position.x(), position.y());
    });
}

QPointF OnboardingScrollFollower::contentPositionShowing(QQuickItem* flickable, QQuickItem* target)
{
    QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content || !target) {
        return {};
    }
    // Content coordinates run from the content's origin; the flickable's originX/Y is its least
    // position.
    const QPointF unit = target->mapToItem(content, QPointF(target->width() * unitX, target->height() * unitY));
    const double originX = flickable->property("originX").toDouble();
    const double originY = flickable->property("originY").toDouble();
    const double contentWidth = flickable->property("contentWidth").toDouble();
    const double contentHeight = flickable->property("contentHeight").toDouble();
    const double x = originX + unit.x() - flickable->width() * unitX;
    const double y = originY + unit.y() - flickable->height() * unitY;
    const double maxX = originX + std::max(0.0, contentWidth - flickable->width());
    const double maxY = originY + std::max(0.0, contentHeight - flickable->height());
    return {std::clamp(x, originX, maxX), std::clamp(y, originY, maxY)};
}

QQuickItem* OnboardingScrollFollower::anchoredItem(QQuickItem* root, const std::string& rawAnchor)
{
    if (!root) {
        return nullptr;
    }
    const auto* attached = qobject_cast<ui::OnboardingAnchorAttached*>(
        qmlAttachedPropertiesObject<ui::OnboardingAnchor>(root, false));
    if (attached && attached->anchorID() && ui::rawValue(*attached->anchorID()) == rawAnchor) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = anchoredItem(child, rawAnchor)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace quenda::onboarding
