#pragma once

// A small capsule stating an item's status in a few words, coloured by the kind of status. The
// screen gives the text; the badge holds no texts of its own.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

struct StatusBadgeView {
    enum class Role { neutral, success, failure, warning, running, live };

    struct Look {
        QColor roleColor;   // the dot and the text
        QColor borderColor; // the capsule's 1-point inside stroke
    };

    static Look look(Role role);
    // A dot precedes the text only when asked for and the role is not neutral.
    static bool showsDot(Role role, bool showsDot);
};

// The roles as QML names them (QML wants capitalised enumerators); same order and values as
// StatusBadgeView::Role.
class StatusBadgeRole : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Neutral, Success, Failure, Warning, Running, Live };
    Q_ENUM(Value)
};

class StatusBadgeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(int role READ roleValue WRITE setRoleValue NOTIFY changed) // a StatusBadgeRole value
    Q_PROPERTY(bool showsDot READ showsDot WRITE setShowsDot NOTIFY changed)
    Q_PROPERTY(bool dotVisible READ dotVisible NOTIFY changed)
    Q_PROPERTY(QColor roleColor READ roleColor NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    // Layout constants of the capsule.
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double dotSize READ dotSize CONSTANT)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding READ verticalPadding CONSTANT)
    Q_PROPERTY(double borderWidth READ borderWidth CONSTANT)

public:
    explicit StatusBadgeModel(QObject* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    StatusBadgeView::Role role() const { return role_; }
    void setRole(StatusBadgeView::Role role);
    int roleValue() const { return static_cast<int>(role_); }
    // A value that names no role is taken as neutral.
    void setRoleValue(int value);
    bool showsDot() const { return showsDot_; }
    void setShowsDot(bool showsDot);

    bool dotVisible() const { return StatusBadgeView::showsDot(role_, showsDot_); }
    QColor roleColor() const { return StatusBadgeView::look(role_).roleColor; }
    QColor borderColor() const { return StatusBadgeView::look(role_).borderColor; }
    // The badge is one accessibility element labelled with its text.
    QString accessibleLabel() const { return text_; }
    // The capsule's fill: the ultra-thin material.
    static QColor fill();

    static double spacing() { return 5; }
    static double dotSize() { return 6; }
    static double horizontalPadding() { return 8; }
    static double verticalPadding() { return 3; }
    static double borderWidth() { return 1; }

Q_SIGNALS:
    void changed();

private:
    QString text_;
    StatusBadgeView::Role role_ = StatusBadgeView::Role::neutral;
    bool showsDot_ = false;
};

} // namespace quenda::ui
