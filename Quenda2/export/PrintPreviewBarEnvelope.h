#pragma once

// The envelope area of the preview bar: the print's levels as upright bars, the part to come in
// the secondary colour, the part played in the accent, and the playhead. One pass, two strokes.

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace quenda::exportscreens {

class PrintPreviewBarEnvelope : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> envelope READ envelope WRITE setEnvelope NOTIFY envelopeChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool showsPlayhead READ showsPlayhead WRITE setShowsPlayhead NOTIFY showsPlayheadChanged)

public:
    explicit PrintPreviewBarEnvelope(QQuickItem* parent = nullptr);

    QList<qreal> envelope() const { return envelope_; }
    void setEnvelope(const QList<qreal>& envelope);
    double progress() const { return progress_; }
    void setProgress(double progress);
    bool showsPlayhead() const { return showsPlayhead_; }
    void setShowsPlayhead(bool shows);

    void paint(QPainter* painter) override;
    // The drawing into any painter, for the item and for tests without a window.
    static void draw(QPainter& painter, const std::vector<float>& envelope, double width, double height,
                     double progress, bool showsPlayhead);
    static QColor upcomingColor();
    static QColor playedColor();

Q_SIGNALS:
    void envelopeChanged();
    void progressChanged();
    void showsPlayheadChanged();

private:
    QList<qreal> envelope_;
    std::vector<float> levels_;
    double progress_ = 0;
    bool showsPlayhead_ = false;
};

} // namespace quenda::exportscreens
