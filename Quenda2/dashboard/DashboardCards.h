#pragma once

// The dashboard's two kinds of workflow card: the current-session card (icon, title behind a
// status dot, subtitle, tooltip; live or not) and the row of one workflow button. Both share one
// look; these models decide what is lit, tinted, dimmed and clickable. The dashboard fills them
// and handles their clicks.

#include <Quenda2/dashboard/HomeButtons.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quenda::dashboard {

// The paddings both cards use, by form.
struct CardPaddings {
    double vertical = 12;
    double icon = 11;
    static CardPaddings of(bool isMini) { return isMini ? CardPaddings{7.5, 8} : CardPaddings{12, 11}; }
    bool operator==(const CardPaddings&) const = default;
};

// What a card shows in one state: the fill's opacity of the primary colour, whether the accent
// outline and the accent icon show, whether the icon scales, and the card's opacity.
struct CardLook {
    double fillOpacity = 0.045;
    bool outlineLit = false;
    bool iconAccent = false;
    bool iconScales = false;
    double opacity = 1;
    bool operator==(const CardLook&) const = default;
};

CardLook currentSessionActionLook(bool isHover, bool isLive);
CardLook rowHomeViewLook(bool isHover, bool isEnabled, bool reduceMotion);

class CurrentSessionActionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString icon MEMBER icon_ NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(QString subtitle MEMBER subtitle_ NOTIFY changed)
    Q_PROPERTY(bool isLive READ isLive WRITE setIsLive NOTIFY changed)
    Q_PROPERTY(QString help MEMBER help_ NOTIFY changed)
    Q_PROPERTY(bool isMini READ isMini WRITE setIsMini NOTIFY changed)
    Q_PROPERTY(bool isHover READ isHover WRITE setIsHover NOTIFY changed)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY changed)
    Q_PROPERTY(bool outlineLit READ outlineLit NOTIFY changed)
    Q_PROPERTY(bool iconAccent READ iconAccent NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(bool dotLit READ isLive NOTIFY changed)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY changed)
    Q_PROPERTY(double iconPadding READ iconPadding NOTIFY changed)

public:
    explicit CurrentSessionActionModel(QObject* parent = nullptr);

    bool isLive() const { return isLive_; }
    void setIsLive(bool live);
    bool isMini() const { return isMini_; }
    void setIsMini(bool mini);
    bool isHover() const { return isHover_; }
    void setIsHover(bool hover);
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }

    CardLook look() const { return currentSessionActionLook(isHover_, isLive_); }
    double fillOpacity() const { return look().fillOpacity; }
    bool outlineLit() const { return look().outlineLit; }
    bool iconAccent() const { return look().iconAccent; }
    double opacity() const { return look().opacity; }
    double verticalPadding() const { return CardPaddings::of(isMini_).vertical; }
    double iconPadding() const { return CardPaddings::of(isMini_).icon; }

    // A click: runs the action (and tells `activated`) only while the card is live.
    Q_INVOKABLE void activate();
    std::function<void()> action;

Q_SIGNALS:
    void changed();
    void activated();

private:
    QString icon_;
    QString title_;
    QString subtitle_;
    QString help_;
    bool isLive_ = false;
    bool isMini_ = false;
    bool isHover_ = false;
};

class RowHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int element READ element WRITE setElement NOTIFY changed) // a HomeButton value
    // The open session's name; absent (undefined) when no session is open.
    Q_PROPERTY(QVariant sessionName READ sessionName WRITE setSessionName NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool isMini READ isMini WRITE setIsMini NOTIFY changed)
    Q_PROPERTY(bool isHover READ isHover WRITE setIsHover NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString systemImage READ systemImage NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY changed)
    Q_PROPERTY(bool outlineLit READ outlineLit NOTIFY changed)
    Q_PROPERTY(bool iconAccent READ iconAccent NOTIFY changed)
    Q_PROPERTY(bool iconScales READ iconScales NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY changed)
    Q_PROPERTY(double iconPadding READ iconPadding NOTIFY changed)

public:
    explicit RowHomeViewModel(QObject* parent = nullptr);

    int element() const { return element_; }
    void setElement(int element);
    QVariant sessionName() const;
    void setSessionName(const QVariant& name);
    void setSession(std::optional<QString> name);
    bool isEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool isMini() const { return isMini_; }
    void setIsMini(bool mini);
    bool isHover() const { return isHover_; }
    void setIsHover(bool hover);

    QString title() const;
    QString systemImage() const;
    QString subtitle() const;
    CardLook look() const { return rowHomeViewLook(isHover_, isEnabled_, reduceMotion_); }
    double fillOpacity() const { return look().fillOpacity; }
    bool outlineLit() const { return look().outlineLit; }
    bool iconAccent() const { return look().iconAccent; }
    bool iconScales() const { return look().iconScales; }
    double opacity() const { return look().opacity; }
    double verticalPadding() const { return CardPaddings::of(isMini_).vertical; }
    double iconPadding() const { return CardPaddings::of(isMini_).icon; }

    // A click: runs onClick (and tells `activated`) only while enabled.
    Q_INVOKABLE void activate();
    std::function<void()> onClick;

Q_SIGNALS:
    void changed();
    void activated();

private:
    int element_ = HomeButton::OrganizeOpenExistingSession;
    std::optional<QString> sessionName_;
    bool isEnabled_ = true;
    bool reduceMotion_ = false;
    bool isMini_ = false;
    bool isHover_ = false;
};

} // namespace quenda::dashboard
