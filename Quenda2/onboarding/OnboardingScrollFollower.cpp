/*
 * Watches the tour and, when its step changes, waits briefly, looks up the item marked with the
 * step's anchor and emits the content position that shows it. A new step cancels the pending wait
 * before starting its own. The lookup runs after the wait, so it sees the items as they are then.
 * A flickable, when set, takes precedence over the scope; setting either starts no search by
 * itself.
 */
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
// Used for target and viewport alike: the point at this fraction of the target is laid on the same
// fraction of the visible area.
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
    // Drops the old connection so that a replaced tour no longer triggers the follower; for the
    // first state it is empty and this does nothing.
    QObject::disconnect(stateWatch_);
    state_ = state;
    if (state_) {
        stateWatch_ = connect(state_, &content::ContentTour::changed, this, [this] { followCurrentStep(); });
    }
    emit stateChanged();
    // The new state may already show a step, for which no further signal need come.
    followCurrentStep();
}

QObject* OnboardingScrollFollower::stateObject() const
{
    return state_;
}

void OnboardingScrollFollower::setStateObject(QObject* state)
{
    // An object of another type casts to null and so clears the state.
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

void OnboardingScrollFollower::setScope(QQuickItem* scope)
{
    if (scope == scope_) {
        return;
    }
    scope_ = scope;
    emit scopeChanged();
}

void OnboardingScrollFollower::followCurrentStep()
{
    const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
    std::optional<std::string> identity = step ? std::optional<std::string>(step->id) : std::nullopt;
    // The tour's changed signal also comes for changes other than the step, and those must not
    // restart the wait or scroll again.
    if (identity == identity_) {
        return;
    }
    // Stored and cancelled before the anchor check, so that moving to a step without an anchor
    // also calls off the previous step's scroll.
    identity_ = std::move(identity);
    task_.cancel();
    task_ = {};
    if (!step || !step->anchor || !sleeper_) {
        return;
    }
    // Copied, so that the task does not touch the step after the wait.
    const std::string anchor(ui::rawValue(*step->anchor));
    QPointer<OnboardingScrollFollower> self(this);
    sk::Sleeper* sleeper = sleeper_;
    task_ = sk::TaskHandle<void>::start(this, [self, sleeper, anchor](std::stop_token stop) -> QCoro::Task<void> {
        co_await OnboardingTuning::wait(*sleeper, followDelay, stop);
        if (stop.stop_requested() || !self) {
            co_return;
        }
        // Read only now: an item replaced during the wait is seen as its successor, and one
        // destroyed meanwhile reads as null.
        QQuickItem* flickable = self->flickable_;
        QQuickItem* target = nullptr;
        if (flickable) {
            target = anchoredItem(flickable->property("contentItem").value<QQuickItem*>(), anchor);
        } else if (self->scope_) {
            target = anchoredItem(self->scope_, anchor);
            flickable = target ? followingFlickableAround(target, self->scope_) : nullptr;
        }
        if (!target || !flickable) {
            co_return;
        }
        const QPointF position = contentPositionShowing(flickable, target);
        emit self->scrollRequested(position.x(), position.y(), flickable);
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
    // With origin 0, a target at y 1000 and 100 high has its point at 1038; a view 500 high puts
    // that 190 from its top, giving y 848. If the content is 1200 high, maxY is 700 and the result
    // is 700.
    const double x = originX + unit.x() - flickable->width() * unitX;
    const double y = originY + unit.y() - flickable->height() * unitY;
    // For content smaller than the view the maximum equals the origin; std::clamp needs an upper
    // bound no lower than the lower one.
    const double maxX = originX + std::max(0.0, contentWidth - flickable->width());
    const double maxY = originY + std::max(0.0, contentHeight - flickable->height());
    return {std::clamp(x, originX, maxX), std::clamp(y, originY, maxY)};
}

QQuickItem* OnboardingScrollFollower::anchoredItem(QQuickItem* root, const std::string& rawAnchor)
{
    // A hidden item reports no frame: there is nothing to show.
    if (!root || !root->isVisible()) {
        return nullptr;
    }
    // The false argument asks only for an existing attached object, so the search does not create
    // one on every item it passes.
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

QQuickItem* OnboardingScrollFollower::followingFlickableAround(QQuickItem* item, QQuickItem* scope)
{
    if (!item || item == scope) {
        return nullptr;
    }
    for (QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        // A Flickable that does not declare the property yields an invalid variant, which converts
        // to false.
        if (around->inherits("QQuickFlickable") && around->property("followsTour").toBool()) {
            return around;
        }
        // Tested after the flickable check, so that the scope itself can be the one that scrolls.
        if (around == scope) {
            break;
        }
    }
    return nullptr;
}

} // namespace quenda::onboarding
