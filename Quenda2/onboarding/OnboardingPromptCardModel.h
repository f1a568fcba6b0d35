#pragma once

// The card that asks, between tour blocks, whether to go on: its texts, which visual and which
// buttons it shows, what Return and Escape do, and when its buttons stack. The card knows
// nothing of the tour: it runs the actions it is given (signals for QML, functions for C++).
// OnboardingContinuePrompt fills one from the tour's continue prompt. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::onboarding {

class OnboardingState;

class OnboardingPromptCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel WRITE setPrimaryLabel NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel WRITE setSecondaryLabel NOTIFY changed)
    Q_PROPERTY(QString videoName READ videoName WRITE setVideoName NOTIFY changed)
    Q_PROPERTY(bool primaryComingSoon READ primaryComingSoon WRITE setPrimaryComingSoon NOTIFY changed)
    Q_PROPERTY(QString tertiaryLabel READ tertiaryLabel WRITE setTertiaryLabel NOTIFY changed)
    Q_PROPERTY(bool hasTertiaryAction READ hasTertiaryAction WRITE setHasTertiaryAction NOTIFY changed)
    Q_PROPERTY(bool showsVideo READ showsVideo NOTIFY changed)
    Q_PROPERTY(bool showsTertiary READ showsTertiary NOTIFY changed)
    Q_PROPERTY(QString comingSoonText READ comingSoonText CONSTANT)
    Q_PROPERTY(QString primaryAccessibleName READ primaryAccessibleName NOTIFY changed)

public:
    struct Content {
        QString icon;
        QString title;
        QString message;
        QString primaryLabel;
        QString secondaryLabel;
        QString videoName;
        std::function<void()> primary;
        std::function<void()> secondary;
        bool primaryComingSoon = false;
        QString tertiaryLabel;
        std::function<void()> tertiary;
    };

    using QObject::QObject;

    void setContent(Content content);

    QString icon() const { return content_.icon; }
    QString title() const { return content_.title; }
    QString message() const { return content_.message; }
    QString primaryLabel() const { return content_.primaryLabel; }
    QString secondaryLabel() const { return content_.secondaryLabel; }
    QString videoName() const { return content_.videoName; }
    bool primaryComingSoon() const { return content_.primaryComingSoon; }
    QString tertiaryLabel() const { return content_.tertiaryLabel; }
    bool hasTertiaryAction() const { return hasTertiaryAction_ || static_cast<bool>(content_.tertiary); }
    void setIcon(const QString& v);
    void setTitle(const QString& v);
    void setMessage(const QString& v);
    void setPrimaryLabel(const QString& v);
    void setSecondaryLabel(const QString& v);
    void setVideoName(const QString& v);
    void setPrimaryComingSoon(bool v);
    void setTertiaryLabel(const QString& v);
    void setHasTertiaryAction(bool v);

    // A presenter clip replaces the icon.
    bool showsVideo() const { return !content_.videoName.isEmpty(); }
    // The third button needs both its label and its action.
    bool showsTertiary() const { return !content_.tertiaryLabel.isEmpty() && hasTertiaryAction(); }
    static QString comingSoonText() { return QStringLiteral("Tour coming soon"); }
    QString primaryAccessibleName() const;

    Q_INVOKABLE void activatePrimary();
    Q_INVOKABLE void activateSecondary();
    Q_INVOKABLE void activateTertiary();
    // Return runs the primary, or the secondary while the primary is coming soon.
    Q_INVOKABLE void pressReturn();
    // Escape runs the secondary, and nothing of the card's while the primary is coming soon.
    Q_INVOKABLE void pressEscape();
    // The buttons stack (primary on top) when the two with their gap do not fit the width.
    Q_INVOKABLE static bool stacksButtons(double availableWidth, double primaryWidth, double secondaryWidth);

signals:
    void changed();
    void primaryActivated();
    void secondaryActivated();
    void tertiaryActivated();

private:
    Content content_;
    bool hasTertiaryAction_ = false;
};

// The settings window's card while the tour offers the next block: shown while `continuePrompt`
// holds a block, filled from it; Continue starts the block, "Finish onboarding" ends the tour.
class OnboardingContinuePrompt : public OnboardingPromptCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    explicit OnboardingContinuePrompt(OnboardingState* state = nullptr, QObject* parent = nullptr);
    void setState(OnboardingState* state);
    bool isVisible() const { return visible_; }

signals:
    void visibleChanged();

private:
    void refresh();

    QPointer<OnboardingState> state_;
    bool visible_ = false;
};

} // namespace quenda::onboarding
