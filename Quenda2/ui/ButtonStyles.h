#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::ui {

// How one of the program's own button looks in a given state, as the QML button draws it: the
// label's font is the body font, then in order the foreground, the padding, the minimum height
// (label centred), the fill in the shape, the border drawn inside the shape's edge, the opacity
// of the whole, and the hit area (the same shape).
struct ButtonLook {
    std::optional<QColor> foreground; // none: the label keeps its surroundings' colour
    int lineLimit = 0;                // 0: the label may wrap
    double horizontalPadding = 0;
    double minimumHeight = 0;
    bool capsule = false;    // a capsule; otherwise a rounded rectangle of cornerRadius
    double cornerRadius = 0; // used when not a capsule
    QColor fill;
    double borderWidth = 0;
    QColor borderColor;
    double opacity = 1;

    bool operator==(const ButtonLook&) const = default;
};

// The call-to-action capsule, ember-filled when it is the primary action.
struct QuendaCTAStyle {
    bool isPrimary = true;
    bool isCompact = false;
    ButtonLook look(bool isEnabled, bool isPressed) const;
};

// The small rounded push button of the panel chrome.
struct QuendaPrimaryStyle {
    bool isPrimary = true;
    ButtonLook look(bool isEnabled, bool isPressed) const;
};

// The outlined capsule (the panel top bar's queue button).
struct QuendaBorderedStyle {
    ButtonLook look(bool isEnabled, bool isPressed) const;
};

// The neutral small rounded button of the panel chrome.
struct QuendaChromeStyle {
    ButtonLook look(bool isEnabled, bool isPressed) const;
};

// Our stand-ins for the platform's prominent and plain bordered push buttons (the pre-glass look).
struct SystemProminentStyle {
    ButtonLook look(bool isEnabled, bool isPressed) const;
};
struct SystemBorderedStyle {
    ButtonLook look(bool isEnabled, bool isPressed) const;
};

// The view model of one button's look: the style (or a style choice) and the button's state in,
// the look out. QML: ButtonStyleModel { kind: ButtonStyleModel.CTA; isPrimary: ...; isPressed:
// control.pressed; usesPanelChrome: control.UiEnvironment.usesPanelChrome }.
class ButtonStyleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(bool isPrimary READ isPrimary WRITE setIsPrimary NOTIFY inputChanged)
    Q_PROPERTY(bool isCompact READ isCompact WRITE setIsCompact NOTIFY inputChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY inputChanged)
    Q_PROPERTY(bool isPressed READ isPressed WRITE setIsPressed NOTIFY inputChanged)
    Q_PROPERTY(bool usesPanelChrome READ usesPanelChrome WRITE setUsesPanelChrome NOTIFY inputChanged)

    Q_PROPERTY(Kind resolvedKind READ resolvedKind NOTIFY lookChanged)
    Q_PROPERTY(bool hasForeground READ hasForeground NOTIFY lookChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY lookChanged)
    Q_PROPERTY(int lineLimit READ lineLimit NOTIFY lookChanged)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding NOTIFY lookChanged)
    Q_PROPERTY(double minimumHeight READ minimumHeight NOTIFY lookChanged)
    Q_PROPERTY(bool capsule READ capsule NOTIFY lookChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY lookChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY lookChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY lookChanged)

public:
    enum Kind {
        CTA,
        Primary,
        Bordered,
        Chrome,
        SystemProminent,
        SystemBordered,
        // PrimaryButtonStyleChoice: Primary (as the primary action) in the panel chrome, else
        // the platform's prominent style.
        PrimaryChoice,
        // SecondaryButtonStyleChoice: Chrome in the panel chrome, else the platform's bordered style.
        SecondaryChoice,
    };
    Q_ENUM(Kind)

    explicit ButtonStyleModel(QObject* parent = nullptr);

    // The style a choice settles on; the four styles and the platform ones are their own.
    static Kind resolve(Kind kind, bool usesPanelChrome);
    // The look of a style in a state; a choice is resolved first (its Primary is the primary action).
    static ButtonLook look(Kind kind, bool isPrimary, bool isCompact, bool isEnabled, bool isPressed,
                           bool usesPanelChrome);

    Kind kind() const { return m_kind; }
    void setKind(Kind value);
    bool isPrimary() const { return m_isPrimary; }
    void setIsPrimary(bool value);
    bool isCompact() const { return m_isCompact; }
    void setIsCompact(bool value);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool value);
    bool isPressed() const { return m_isPressed; }
    void setIsPressed(bool value);
    bool usesPanelChrome() const { return m_usesPanelChrome; }
    void setUsesPanelChrome(bool value);

    Kind resolvedKind() const { return resolve(m_kind, m_usesPanelChrome); }
    const ButtonLook& currentLook() const { return m_look; }
    bool hasForeground() const { return m_look.foreground.has_value(); }
    QColor foreground() const { return m_look.foreground.value_or(QColor()); }
    int lineLimit() const { return m_look.lineLimit; }
    double horizontalPadding() const { return m_look.horizontalPadding; }
    double minimumHeight() const { return m_look.minimumHeight; }
    bool capsule() const { return m_look.capsule; }
    double cornerRadius() const { return m_look.cornerRadius; }
    QColor fill() const { return m_look.fill; }
    double borderWidth() const { return m_look.borderWidth; }
    QColor borderColor() const { return m_look.borderColor; }
    double opacity() const { return m_look.opacity; }

signals:
    void inputChanged();
    void lookChanged();

private:
    void update();

    Kind m_kind = CTA;
    bool m_isPrimary = true;
    bool m_isCompact = false;
    bool m_isEnabled = true;
    bool m_isPressed = false;
    bool m_usesPanelChrome = false;
    ButtonLook m_look;
};

// A hit area shaped as a rounded rectangle (a capsule when the radius reaches half the shorter
// side), for a button's containmentMask: a press outside the drawn shape misses the button.
class RoundedShapeMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY shapeChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY shapeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)

public:
    using QObject::QObject;

    static bool shapeContains(double width, double height, double radius, QPointF point);
    Q_INVOKABLE bool contains(const QPointF& point) const { return shapeContains(m_width, m_height, m_radius, point); }

    double width() const { return m_width; }
    void setWidth(double value);
    double height() const { return m_height; }
    void setHeight(double value);
    double radius() const { return m_radius; }
    void setRadius(double value);

signals:
    void shapeChanged();

private:
    double m_width = 0;
    double m_height = 0;
    double m_radius = 0;
};

} // namespace quenda::ui
