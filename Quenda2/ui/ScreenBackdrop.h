#pragma once

// The backdrop behind the outermost view of a main-window screen: the window background, or the
// flat panel surface of a screen (PanelSurfaceBackground, surface `screen`) when the screen is
// shown in the panel chrome.

#include <Quenda2/ui/PanelSurfaceBackground.h>

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class ScreenBackdropModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool usesPanelChrome READ usesPanelChrome WRITE setUsesPanelChrome NOTIFY changed)
    Q_PROPERTY(int colorScheme READ colorSchemeValue WRITE setColorSchemeValue NOTIFY
                   changed) // a PanelSurfaceBackgroundModel.Scheme
    Q_PROPERTY(bool showsPanelSurface READ showsPanelSurface NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)

public:
    explicit ScreenBackdropModel(QObject* parent = nullptr);

    static QColor color(bool usesPanelChrome, PanelColorScheme scheme);

    bool usesPanelChrome() const { return usesPanelChrome_; }
    void setUsesPanelChrome(bool value);
    PanelColorScheme colorScheme() const { return colorScheme_; }
    int colorSchemeValue() const { return int(colorScheme_); }
    void setColorSchemeValue(int value);
    bool showsPanelSurface() const { return usesPanelChrome_; }
    QColor color() const { return color(usesPanelChrome_, colorScheme_); }

signals:
    void changed();

private:
    bool usesPanelChrome_ = false;
    PanelColorScheme colorScheme_ = PanelColorScheme::dark;
};

} // namespace quenda::ui
