#pragma once

// Appearance hooks for QML. An appearance is the view this item sits in (its parent) becoming
// visible in a window: shown, or back from behind another screen or an unselected tab. The state
// belongs to the item instance, so a view rebuilt (a Loader reloading, a delegate recreated)
// starts afresh. Put one inside the view:
//     FirstAppear { onAppeared: model.loadOnce() }
//     OnChangeCompat { value: model.count; initial: true; onChanged: (oldValue, newValue) => ... }

#include <uikit-helpers/geometry/GeometryHooks.h>

#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::ui {

// Reports each time the item becomes visible in a window (effective visibility, ancestors
// included).
class FirstAppearTracker : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit FirstAppearTracker(QQuickItem* parent = nullptr);

protected:
    virtual void viewAppeared() {}
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void check();
    bool onScreen_ = false;
};

class FirstAppear : public FirstAppearTracker {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY appeared)
public:
    explicit FirstAppear(QQuickItem* parent = nullptr);
    bool hasAppeared() const { return modifier_.hasAppeared(); }

signals:
    // Once per instance, on its first appearance.
    void appeared();

protected:
    void viewAppeared() override { modifier_.appeared(); }

private:
    uikit::FirstAppearModifier modifier_;
};

class OnChangeCompat : public FirstAppearTracker {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY valueChanged)
    Q_PROPERTY(QVariant previousValue READ previousValue NOTIFY valueChanged)
public:
    explicit OnChangeCompat(QQuickItem* parent = nullptr);

    QVariant value() const { return value_; }
    void setValue(const QVariant& value);
    bool initial() const { return initial_; }
    void setInitial(bool initial);
    bool hasAppeared() const { return modifier_ && modifier_->hasAppeared(); }
    QVariant previousValue() const;

signals:
    void valueChanged();
    void initialChanged();
    // On a change of the value (by equality) with the value it replaced; with `initial`, also
    // once on the first appearance with the current value as both.
    void changed(const QVariant& oldValue, const QVariant& newValue);

protected:
    void viewAppeared() override;
    void componentComplete() override;

private:
    uikit::OnChangeCompatModifier<QVariant>& modifier();

    QVariant value_;
    bool initial_ = false;
    bool built_ = false;
    std::optional<uikit::OnChangeCompatModifier<QVariant>> modifier_;
};

} // namespace quenda::ui
