#pragma once

// The state of the appearance hooks and the measured-geometry keys. The views drive them: an
// appearance is the view becoming visible in a window, a change is a new value by equality.
// The state lives as long as the view instance it belongs to.

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <utility>

namespace quenda::uikit {

struct FramePreferenceKey {
    static QRectF defaultValue() { return QRectF(0, 0, 0, 0); }
    static void reduce(QRectF& value, const QRectF& next) { value = next; }
};

struct SizePreferenceKey {
    static QSizeF defaultValue() { return QSizeF(0, 0); }
    static void reduce(QSizeF& value, const QSizeF& next) { value = next; }
};

// Runs its action on the first appearance of its view only.
class FirstAppearModifier {
public:
    explicit FirstAppearModifier(std::function<void()> action) : action_(std::move(action)) {}

    bool hasAppeared() const { return hasAppeared_; }
    void appeared()
    {
        if (hasAppeared_) {
            return;
        }
        hasAppeared_ = true;
        if (action_) {
            action_();
        }
    }

private:
    std::function<void()> action_;
    bool hasAppeared_ = false;
};

// Reports each change of a value with the value it replaced; with `initial`, also the value
// itself (as old and new) on the first appearance.
template <typename T> class OnChangeCompatModifier {
public:
    using Action = std::function<void(const T& oldValue, const T& newValue)>;

    OnChangeCompatModifier(bool initial, Action action) : initial_(initial), action_(std::move(action)) {}

    bool hasAppeared() const { return hasAppeared_; }
    const std::optional<T>& previousValue() const { return previousValue_; }

    void appeared(const T& current)
    {
        if (hasAppeared_) {
            return;
        }
        hasAppeared_ = true;
        previousValue_ = current;
        if (initial_ && action_) {
            action_(current, current);
        }
    }

    void changed(const T& newValue)
    {
        // Before any appearance there is nothing to compare with: old and new are the same.
        const T oldValue = previousValue_.value_or(newValue);
        previousValue_ = newValue;
        if (action_) {
            action_(oldValue, newValue);
        }
    }

private:
    bool initial_;
    Action action_;
    bool hasAppeared_ = false;
    std::optional<T> previousValue_;
};

} // namespace quenda::uikit
