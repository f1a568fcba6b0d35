#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QWindow;
class QQuickItem;

namespace quenda::ui {

class UiEnvironmentAttached;

// The values a window passes down to every component in it: the desktop's reduce-motion setting,
// the back-to-dashboard contract (`homeExit`, the host's HomeExit object; null reads as "not
// offered"), whether the content is shown in the panel chrome, whether Escape asks for the way
// home, and the width the content is laid out in. One per window, made on first use; QML reads it
// as the attached object UiEnvironment (UiEnvironment.reduceMotion, ...).
class UiEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("UiEnvironment belongs to a window; read it as the attached UiEnvironment.")
    QML_ATTACHED(quenda::ui::UiEnvironmentAttached)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QObject* homeExit READ homeExit WRITE setHomeExit NOTIFY homeExitChanged)
    Q_PROPERTY(bool usesPanelChrome READ usesPanelChrome WRITE setUsesPanelChrome NOTIFY usesPanelChromeChanged)
    Q_PROPERTY(bool escapeAsksHome READ escapeAsksHome WRITE setEscapeAsksHome NOTIFY escapeAsksHomeChanged)
    Q_PROPERTY(
        double layoutWidth READ layoutWidth WRITE setLayoutWidth RESET resetLayoutWidth NOTIFY layoutWidthChanged)

public:
    explicit UiEnvironment(QObject* parent = nullptr);

    // The window's environment, made (as a child of the window) when first asked for.
    static UiEnvironment* forWindow(QWindow* window);
    // The defaults, for components not (yet) in a window.
    static UiEnvironment* detached();
    static UiEnvironmentAttached* qmlAttachedProperties(QObject* object);

    // The desktop's wish for less motion: QUENDA_REDUCE_MOTION ("1"/"true" or "0"/"false") when
    // set, else GTK's gtk-enable-animations in the user's settings.ini, else no.
    static bool desktopReducesMotion();
    // The rule above over given inputs (the variable's value, the settings files' texts).
    static bool reducesMotion(const QByteArray& variable, const QStringList& gtkSettingsTexts);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);
    QObject* homeExit() const { return m_homeExit; }
    void setHomeExit(QObject* value);
    bool usesPanelChrome() const { return m_usesPanelChrome; }
    void setUsesPanelChrome(bool value);
    bool escapeAsksHome() const { return m_escapeAsksHome; }
    void setEscapeAsksHome(bool value);
    // The width set by the host, or else the window's own width (0 without a window).
    double layoutWidth() const;
    void setLayoutWidth(double value);
    void resetLayoutWidth();

signals:
    void reduceMotionChanged();
    void homeExitChanged();
    void usesPanelChromeChanged();
    void escapeAsksHomeChanged();
    void layoutWidthChanged();

private:
    bool m_reduceMotion = false;
    QPointer<QObject> m_homeExit;
    bool m_usesPanelChrome = false;
    bool m_escapeAsksHome = false;
    std::optional<double> m_layoutWidth;
    QPointer<QWindow> m_window;
};

// UiEnvironment.<value> in QML: the environment of the window the object is in, followed as the
// item moves between windows. Writing a value writes the window's environment.
class UiEnvironmentAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QObject* homeExit READ homeExit WRITE setHomeExit NOTIFY homeExitChanged)
    Q_PROPERTY(bool usesPanelChrome READ usesPanelChrome WRITE setUsesPanelChrome NOTIFY usesPanelChromeChanged)
    Q_PROPERTY(bool escapeAsksHome READ escapeAsksHome WRITE setEscapeAsksHome NOTIFY escapeAsksHomeChanged)
    Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(quenda::ui::UiEnvironment* environment READ environment NOTIFY environmentChanged)

public:
    explicit UiEnvironmentAttached(QObject* attachee);

    UiEnvironment* environment() const;
    bool reduceMotion() const { return environment()->reduceMotion(); }
    void setReduceMotion(bool value) { writable(Written::reduceMotion)->setReduceMotion(value); }
    QObject* homeExit() const { return environment()->homeExit(); }
    void setHomeExit(QObject* value) { writable(Written::homeExit)->setHomeExit(value); }
    bool usesPanelChrome() const { return environment()->usesPanelChrome(); }
    void setUsesPanelChrome(bool value) { writable(Written::usesPanelChrome)->setUsesPanelChrome(value); }
    bool escapeAsksHome() const { return environment()->escapeAsksHome(); }
    void setEscapeAsksHome(bool value) { writable(Written::escapeAsksHome)->setEscapeAsksHome(value); }
    double layoutWidth() const { return environment()->layoutWidth(); }
    void setLayoutWidth(double value) { writable(Written::layoutWidth)->setLayoutWidth(value); }

signals:
    void reduceMotionChanged();
    void homeExitChanged();
    void usesPanelChromeChanged();
    void escapeAsksHomeChanged();
    void layoutWidthChanged();
    void environmentChanged();

private:
    enum class Written { reduceMotion = 1, homeExit = 2, usesPanelChrome = 4, escapeAsksHome = 8, layoutWidth = 16 };

    // The environment a write goes to: the window's, or, before the object is in a window, values
    // of its own that it hands to the window's environment when it joins one (a component built
    // before it is placed keeps what it set, and sets nothing for other components meanwhile).
    UiEnvironment* writable(Written value);
    void follow(QWindow* window);
    void listenTo(UiEnvironment* environment);
    void emitAll();

    QPointer<UiEnvironment> m_environment;
    UiEnvironment* m_pending = nullptr; // a child; only while not in a window
    int m_written = 0;
};

} // namespace quenda::ui
