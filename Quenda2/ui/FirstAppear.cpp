/*
 * Reports when an item comes on screen, meaning built, visible and in a window. Visibility, scene
 * and completion events all lead to check(), which calls viewAppeared() on each change from off to
 * on screen. OnChangeCompat uses that call and its value setter to feed a modifier that is made on
 * first use.
 */
#include <Quenda2/ui/FirstAppear.h>

namespace quenda::ui {

FirstAppearTracker::FirstAppearTracker(QQuickItem* parent) : QQuickItem(parent) {}

void FirstAppearTracker::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        check();
    }
}

void FirstAppearTracker::componentComplete()
{
    QQuickItem::componentComplete();
    check();
}

void FirstAppearTracker::check()
{
    const bool onScreen = isComponentComplete() && isVisible() && window() != nullptr;
    if (onScreen == onScreen_) {
        return;
    }
    // Stored before the hook runs, so a check() caused by the hook itself does not report the same
    // appearance twice.
    onScreen_ = onScreen;
    if (onScreen) {
        viewAppeared();
    }
}

FirstAppear::FirstAppear(QQuickItem* parent) : FirstAppearTracker(parent), modifier_([this] { emit appeared(); }) {}

OnChangeCompat::OnChangeCompat(QQuickItem* parent) : FirstAppearTracker(parent) {}

uikit::OnChangeCompatModifier<QVariant>& OnChangeCompat::modifier()
{
    if (!modifier_) {
        // `initial` is read once the object is built: a binding may set it after the value.
        modifier_.emplace(
            initial_, [this](const QVariant& oldValue, const QVariant& newValue) { emit changed(oldValue, newValue); });
    }
    return *modifier_;
}

void OnChangeCompat::setValue(const QVariant& value)
{
    if (value_ == value) {
        return;
    }
    value_ = value;
    // The first value, given while the object is built, is its starting value, not a change.
    if (built_) {
        modifier().changed(value);
    }
    emit valueChanged();
}

void OnChangeCompat::setInitial(bool initial)
{
    if (initial_ == initial) {
        return;
    }
    initial_ = initial;
    emit initialChanged();
}

QVariant OnChangeCompat::previousValue() const
{
    // An invalid QVariant stands for no previous value, also before the modifier exists.
    return modifier_ && modifier_->previousValue() ? *modifier_->previousValue() : QVariant();
}

void OnChangeCompat::componentComplete()
{
    // Set before the base call, which may already report the appearance: a value set by a handler
    // then counts as a change.
    built_ = true;
    FirstAppearTracker::componentComplete();
}

void OnChangeCompat::viewAppeared()
{
    modifier().appeared(value_);
    emit valueChanged();
}

} // namespace quenda::ui
