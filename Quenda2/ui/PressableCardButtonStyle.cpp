/*
 * Holds the inputs of a card's press feedback and derives scale and opacity from them on each
 * read; setters signal only real changes.
 */
#include <Quenda2/ui/PressableCardButtonStyle.h>

namespace quenda::ui {

PressableCardButtonStyleModel::PressableCardButtonStyleModel(QObject* parent) : QObject(parent) {}

// A press gives scale 0.98 and opacity 0.85; with reduce motion the scale stays 1.0 and only the
// fade remains.
PressFeedback PressableCardButtonStyleModel::feedback(bool isPressed, bool reduceMotion)
{
    if (!isPressed) {
        return {};
    }
    return {reduceMotion ? 1.0 : 0.98, 0.85};
}

void PressableCardButtonStyleModel::setIsEnabled(bool isEnabled)
{
    if (isEnabled == isEnabled_) {
        return;
    }
    isEnabled_ = isEnabled;
    emit changed();
}

void PressableCardButtonStyleModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    emit changed();
}

void PressableCardButtonStyleModel::setIsPressed(bool isPressed)
{
    if (isPressed == isPressed_) {
        return;
    }
    isPressed_ = isPressed;
    emit changed();
}

} // namespace quenda::ui
