/*
 * Works out how each kind of button is drawn from its enabled, pressed, primary and compact flags.
 * Each style struct is a plain function from flags to a ButtonLook, with colours taken from Theme.
 * ButtonStyleModel keeps the inputs, turns a style choice into a concrete style, and caches the
 * resulting look so that lookChanged fires only when the look differs. RoundedShapeMask is
 * separate: it tests whether a point falls inside a rounded rectangle.
 */
#include "ButtonStyles.h"

#include "Theme.h"

#include <algorithm>
#include <cmath>

namespace quenda::ui {

namespace {

QColor buttonWhiteAt(double opacity)
{
    return Theme::withOpacity(Theme::white(), opacity);
}

QColor buttonPrimaryAt(double opacity)
{
    return Theme::withOpacity(Theme::textPrimary(), opacity);
}

} // namespace

// Being disabled shows as half opacity here, and a primary button loses its ember fill as well. A
// compact, disabled, unpressed primary gets white text, padding 12, height 22, the 0.08 fill and
// opacity 0.5.
ButtonLook QuendaCTAStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    look.foreground = isPrimary ? Theme::white() : Theme::textPrimary();
    look.lineLimit = 0;
    look.horizontalPadding = isCompact ? 12 : 16;
    look.minimumHeight = isCompact ? 22 : 28;
    look.capsule = true;
    // The condition groups as (isPrimary && isEnabled), so a disabled primary shares the faint
    // fill of a secondary button.
    look.fill = isPrimary && isEnabled ? Theme::ember() : buttonPrimaryAt(0.08);
    // The pressed state decides first, so a pressed disabled button shows 0.8 too.
    look.opacity = isPressed ? 0.8 : (isEnabled ? 1.0 : 0.5);
    return look;
}

// Being disabled shows through the colours, not the opacity: the label turns secondary and a
// primary's fill turns from ember to a faint tint.
ButtonLook QuendaPrimaryStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    if (!isEnabled) {
        look.foreground = Theme::textSecondary();
    } else {
        look.foreground = isPrimary ? Theme::white() : Theme::textPrimary();
    }
    look.lineLimit = 1;
    look.horizontalPadding = 10;
    look.minimumHeight = 24;
    look.cornerRadius = 6;
    // A secondary button shows a press through a stronger fill, a primary one through the opacity
    // below, so neither gets both effects.
    if (!isPrimary) {
        look.fill = buttonWhiteAt(isPressed ? 0.16 : 0.1);
    } else {
        look.fill = isEnabled ? Theme::ember() : buttonPrimaryAt(0.1);
    }
    look.opacity = isPrimary && isPressed ? 0.8 : 1.0;
    return look;
}

// The foreground stays unset, so hasForeground() is false for this style and the label keeps its
// inherited colour.
ButtonLook QuendaBorderedStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    look.lineLimit = 1;
    look.horizontalPadding = 10;
    look.minimumHeight = 22;
    look.capsule = true;
    look.fill = buttonWhiteAt(isPressed ? 0.12 : 0.04);
    look.borderWidth = 1;
    look.borderColor = buttonPrimaryAt(0.25);
    look.opacity = isEnabled ? 1.0 : 0.5;
    return look;
}

ButtonLook QuendaChromeStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    look.foreground = Theme::textPrimary();
    look.lineLimit = 0;
    look.horizontalPadding = 9;
    look.minimumHeight = 22;
    look.cornerRadius = 6;
    look.fill = buttonWhiteAt(isPressed ? 0.16 : 0.1);
    look.opacity = isEnabled ? 1.0 : 0.5;
    return look;
}

ButtonLook SystemProminentStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    look.foreground = isEnabled ? Theme::white() : Theme::textTertiary();
    look.lineLimit = 1;
    look.horizontalPadding = 8;
    look.minimumHeight = 22;
    look.cornerRadius = 5;
    // darker(120) divides the colour's brightness by 1.2. A press shows only while the button is
    // enabled; a disabled button has the same fill either way.
    look.fill = isEnabled ? (isPressed ? Theme::ember().darker(120) : Theme::ember()) : buttonWhiteAt(0.1);
    return look;
}

ButtonLook SystemBorderedStyle::look(bool isEnabled, bool isPressed) const
{
    ButtonLook look;
    look.foreground = isEnabled ? Theme::textPrimary() : Theme::textTertiary();
    look.lineLimit = 1;
    look.horizontalPadding = 8;
    look.minimumHeight = 22;
    look.cornerRadius = 5;
    look.fill = buttonWhiteAt(isPressed ? 0.24 : 0.14);
    look.borderWidth = 0.5;
    look.borderColor = buttonWhiteAt(0.08);
    return look;
}

ButtonStyleModel::ButtonStyleModel(QObject* parent) : QObject(parent)
{
    // Fills m_look from the default inputs, so the getters describe an enabled primary CTA before
    // any property is set.
    update();
}

// The result is always a concrete style for the declared kinds, because only the two choices are
// mapped and neither maps to another choice.
ButtonStyleModel::Kind ButtonStyleModel::resolve(Kind kind, bool usesPanelChrome)
{
    switch (kind) {
    case PrimaryChoice:
        return usesPanelChrome ? Primary : SystemProminent;
    case SecondaryChoice:
        return usesPanelChrome ? Chrome : SystemBordered;
    default:
        return kind;
    }
}

ButtonLook ButtonStyleModel::look(Kind kind, bool isPrimary, bool isCompact, bool isEnabled, bool isPressed,
                                  bool usesPanelChrome)
{
    // Must look at the kind before it is resolved, since a resolved Primary no longer tells where
    // it came from. PrimaryChoice with isPrimary false in the panel chrome still gets white text
    // on ember, while a plain Primary with false gets the secondary look.
    if (kind == PrimaryChoice) {
        isPrimary = true;
    }
    switch (resolve(kind, usesPanelChrome)) {
    case CTA:
        return QuendaCTAStyle{isPrimary, isCompact}.look(isEnabled, isPressed);
    case Primary:
        return QuendaPrimaryStyle{isPrimary}.look(isEnabled, isPressed);
    case Bordered:
        return QuendaBorderedStyle{}.look(isEnabled, isPressed);
    case Chrome:
        return QuendaChromeStyle{}.look(isEnabled, isPressed);
    case SystemProminent:
        return SystemProminentStyle{}.look(isEnabled, isPressed);
    case SystemBordered:
    case PrimaryChoice:
    case SecondaryChoice:
        break;
    }
    // Shared end for SystemBordered; the two choice cases are listed above only to complete the
    // switch, as resolve() has already replaced them.
    return SystemBorderedStyle{}.look(isEnabled, isPressed);
}

// Like the other input setters, it stores the value, announces the input and then recomputes the
// look. Setting an equal value does nothing.
void ButtonStyleModel::setKind(Kind value)
{
    if (m_kind != value) {
        m_kind = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::setIsPrimary(bool value)
{
    if (m_isPrimary != value) {
        m_isPrimary = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::setIsCompact(bool value)
{
    if (m_isCompact != value) {
        m_isCompact = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::setIsEnabled(bool value)
{
    if (m_isEnabled != value) {
        m_isEnabled = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::setIsPressed(bool value)
{
    if (m_isPressed != value) {
        m_isPressed = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::setUsesPanelChrome(bool value)
{
    if (m_usesPanelChrome != value) {
        m_usesPanelChrome = value;
        emit inputChanged();
        update();
    }
}

void ButtonStyleModel::update()
{
    const ButtonLook next = look(m_kind, m_isPrimary, m_isCompact, m_isEnabled, m_isPressed, m_usesPanelChrome);
    // An input can change without changing the look: toggling isCompact on a Chrome button emits
    // inputChanged but not lookChanged. m_look is replaced before the signal so that handlers read
    // the new values.
    if (!(next == m_look)) {
        m_look = next;
        emit lookChanged();
    }
}

// With size 100 x 22 and radius 50, r becomes 11. The point (2, 2) is measured from (11, 11), and
// 81 + 81 = 162 exceeds 121, so it is outside; (50, 0) gives exactly 121 and is inside, as the
// edge counts.
bool RoundedShapeMask::shapeContains(double width, double height, double radius, QPointF point)
{
    if (point.x() < 0 || point.y() < 0 || point.x() > width || point.y() > height) {
        return false;
    }
    // Limiting r to half the shorter side keeps r <= width - r and r <= height - r, which
    // std::clamp requires below. The early return has already turned away negative sizes.
    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    // Inside unless in a corner square and outside that corner's quarter circle.
    const double cx = std::clamp(point.x(), r, width - r);
    const double cy = std::clamp(point.y(), r, height - r);
    const double dx = point.x() - cx;
    const double dy = point.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

void RoundedShapeMask::setWidth(double value)
{
    if (m_width != value) {
        m_width = value;
        emit shapeChanged();
    }
}

void RoundedShapeMask::setHeight(double value)
{
    if (m_height != value) {
        m_height = value;
        emit shapeChanged();
    }
}

void RoundedShapeMask::setRadius(double value)
{
    if (m_radius != value) {
        m_radius = value;
        emit shapeChanged();
    }
}

} // namespace quenda::ui
