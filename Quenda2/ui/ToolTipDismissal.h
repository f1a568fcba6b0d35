#pragma once

// Hides a window's tooltip when the user presses in that window: a mouse button anywhere (on the
// control the tooltip belongs to too) or a key. Qt's tooltip closes only on a press outside its
// control, so a clicked button kept its help over what the click showed. The hidden tooltip stays
// hidden while the pointer rests on the control: it shows again once the pointer has left and
// come back, as a tooltip bound to `hovered` does. A tooltip still waiting out its delay is
// dropped too. An application-wide filter that sees each press before the window delivers it,
// and lets it go on unchanged. Main thread only.

#include <QObject>

class QQuickWindow;

namespace quenda::ui {

class ToolTipDismissal final : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once; later calls change nothing.
    static void install();
    static bool isInstalled();

    // Hides every tooltip shown (or about to show) over an item of `window`; how many it hid.
    static int hideToolTips(QQuickWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolTipDismissal() = default;
    static ToolTipDismissal* shared();
    bool installed_ = false;
};

} // namespace quenda::ui
