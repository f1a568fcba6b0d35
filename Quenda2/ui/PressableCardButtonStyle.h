#pragma once

// The feel of a press on the dashboard's clickable cards and rows: a slight shrink (not with
// reduce motion), a fade, and the pointing-hand cursor while the card is enabled. The card's
// label brings its own background; nothing else is drawn.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

struct PressFeedback {
    double scale = 1;
    double opacity = 1;

    bool operator==(const PressFeedback&) const = default;
};

class PressableCardButtonStyleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool isPressed READ isPressed WRITE setIsPressed NOTIFY changed)
    Q_PROPERTY(double scale READ scale NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(bool showsPointingHand READ showsPointingHand NOTIFY changed)
    Q_PROPERTY(int pressAnimationDuration READ pressAnimationDuration CONSTANT)

public:
    explicit PressableCardButtonStyleModel(QObject* parent = nullptr);

    // The press feedback depends on the pressed state and reduce motion only, never on isEnabled.
    static PressFeedback feedback(bool isPressed, bool reduceMotion);

    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool isEnabled);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool isPressed() const { return isPressed_; }
    void setIsPressed(bool isPressed);

    double scale() const { return feedback(isPressed_, reduceMotion_).scale; }
    double opacity() const { return feedback(isPressed_, reduceMotion_).opacity; }
    bool showsPointingHand() const { return isEnabled_; }
    // The ease-out of both press and release, also with reduce motion (it only fades then).
    static int pressAnimationDuration() { return 120; }

Q_SIGNALS:
    void changed();

private:
    bool isEnabled_ = true;
    bool reduceMotion_ = false;
    bool isPressed_ = false;
};

} // namespace quenda::ui
