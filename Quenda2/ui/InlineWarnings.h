#pragma once

// Non-blocking warnings shown inside a screen's own layout, next to what they concern: a single
// line with a yellow triangle (InlineWarningLabel) and a tinted box stacking several lines with
// an optional action button (InlineWarningBanner). The screen gives every text.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class InlineWarningLabelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY messageChanged)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
    Q_PROPERTY(double iconSpacing READ iconSpacing CONSTANT)

public:
    explicit InlineWarningLabelModel(QObject* parent = nullptr);

    QString message() const { return message_; }
    void setMessage(const QString& message);

    // Icon and text are read as one element: "Warning. " directly followed by the message.
    static QString accessibleLabelFor(const QString& message);
    QString accessibleLabel() const { return accessibleLabelFor(message_); }
    static QString symbolName() { return QStringLiteral("exclamationmark.triangle.fill"); }
    static QColor iconColor();
    // The platform label's gap between icon and title at the subheadline size.
    static double iconSpacing() { return 6; }

Q_SIGNALS:
    void messageChanged();

private:
    QString message_;
};

// The banner's optional button: its label, its tooltip and what a press does (`performed`).
class InlineWarningAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString help READ help WRITE setHelp NOTIFY changed)

public:
    explicit InlineWarningAction(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString help() const { return help_; }
    void setHelp(const QString& help);

    // Called once per press of the banner's button.
    Q_INVOKABLE void perform();

Q_SIGNALS:
    void changed();
    void performed();

private:
    QString title_;
    QString help_;
};

class InlineWarningBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList messages READ messages WRITE setMessages NOTIFY changed)
    Q_PROPERTY(quenda::ui::InlineWarningAction* action READ action WRITE setAction NOTIFY changed)
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(bool showsAction READ showsAction NOTIFY changed)
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double messageSpacing READ messageSpacing CONSTANT)
    Q_PROPERTY(double padding READ padding CONSTANT)
    Q_PROPERTY(double cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(double borderWidth READ borderWidth CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)

public:
    explicit InlineWarningBannerModel(QObject* parent = nullptr);

    QStringList messages() const { return messages_; }
    void setMessages(const QStringList& messages);
    InlineWarningAction* action() const { return action_; }
    void setAction(InlineWarningAction* action);

    // Without messages the banner shows nothing and takes no space, even with an action.
    bool isShown() const { return !messages_.isEmpty(); }
    bool showsAction() const { return isShown() && action_ != nullptr; }

    static double spacing() { return 12; }
    static double messageSpacing() { return 8; }
    static double padding() { return 12; }
    static double cornerRadius() { return 10; }
    static double borderWidth() { return 1; }
    static QColor fill();
    static QColor borderColor();

Q_SIGNALS:
    void changed();

private:
    QStringList messages_;
    InlineWarningAction* action_ = nullptr;
};

} // namespace quenda::ui
