#pragma once

// Scrolls the current tour step's anchor into view inside a Flickable: 0.26 s after the step
// changes (only the last of quick changes scrolls), the anchored item inside the flickable's
// content is brought to the middle horizontally and 38 % of the way down, within the content's
// bounds. The follower only asks (`scrollRequested`); OnboardingScrollFollowing.qml animates the
// move over 0.45 s. A step without anchor, or an anchor not inside the flickable, scrolls nothing.
// Given a `scope` in place of a flickable, it looks for the anchored item anywhere inside the scope
// and scrolls the nearest Flickable around it that declares `followsTour: true` (a screen's own
// scroll views, so that others, a job list or the editor's lanes, stay where the user left them).

#include <Quenda2/onboarding/OnboardingState.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace sk {
class Sleeper;
}

namespace quenda::onboarding {

class OnboardingScrollFollower : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The tour (an OnboardingState; QObject for QML).
    Q_PROPERTY(QObject* state READ stateObject WRITE setStateObject NOTIFY stateChanged)
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    explicit OnboardingScrollFollower(QObject* parent = nullptr);
    ~OnboardingScrollFollower() override;

    OnboardingState* state() const { return state_; }
    void setState(OnboardingState* state);
    QObject* stateObject() const;
    void setStateObject(QObject* state);
    QQuickItem* flickable() const { return flickable_; }
    void setFlickable(QQuickItem* flickable);
    QQuickItem* scope() const { return scope_; }
    void setScope(QQuickItem* scope);
    // Virtual time in tests; the system's otherwise.
    void setSleeper(sk::Sleeper* sleeper) { sleeper_ = sleeper; }

    // The content position that shows `target` (an item inside the flickable's content) at the
    // unit point (0.5, 0.38) of the visible area, kept within the content.
    static QPointF contentPositionShowing(QQuickItem* flickable, QQuickItem* target);
    // The shown item inside `root` marked with the anchor (depth first, in child order), or null.
    static QQuickItem* anchoredItem(QQuickItem* root, const std::string& rawAnchor);
    // The nearest Flickable around `item`, below or at `scope`, that declares `followsTour: true`.
    static QQuickItem* followingFlickableAround(QQuickItem* item, QQuickItem* scope);

Q_SIGNALS:
    void stateChanged();
    void flickableChanged();
    void scopeChanged();
    // The content position to animate `target` (a Flickable) to.
    void scrollRequested(qreal contentX, qreal contentY, QQuickItem* target);

private:
    void followCurrentStep();

    QPointer<OnboardingState> state_;
    QPointer<QQuickItem> flickable_;
    QPointer<QQuickItem> scope_;
    sk::Sleeper* sleeper_ = nullptr;
    QMetaObject::Connection stateWatch_;
    std::optional<std::string> identity_;
    sk::TaskHandle<void> task_;
};

} // namespace quenda::onboarding
