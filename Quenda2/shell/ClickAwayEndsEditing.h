#pragma once

// Ends text editing when the user presses the left mouse button outside the single-line text
// field being edited: an application-wide filter that looks at every left press before the
// window handles it. Only the pressed window's own focus counts, only titled windows (not
// popups, tooltips or frameless panels), and only single-line fields (TextInput, TextField):
// a multi-line editor keeps its focus. Taking the focus away commits the field's text through
// its normal end of editing. The press itself always goes on to what lies under it.

#include <QObject>
#include <QPointF>
#include <QSizeF>

class QQuickWindow;
class QWindow;

namespace quenda::shell {

class ClickAwayEndsEditing final : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once; later calls change nothing.
    static void install();
    static bool isInstalled();

    // The test on a press at `point` in the field's own coordinates: inside is [0, width) ×
    // [0, height), so the maximum edges are outside.
    static bool pressIsInsideField(const QPointF& point, const QSizeF& fieldSize);
    // Whether a window counts as titled: a normal window or dialog with its decorations.
    static bool isTitledWindow(const QWindow& window);
    // The whole test for one left press at `scenePoint`; true when it ended the editing.
    static bool handleLeftPress(QQuickWindow& window, const QPointF& scenePoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClickAwayEndsEditing() = default;
    static ClickAwayEndsEditing* shared();
    bool installed_ = false;
};

} // namespace quenda::shell
