/*
 * Draws the print's levels as vertical bars with an optional playhead on top. The setters store a
 * value, emit its change signal and request a repaint, and do nothing when the value is unchanged.
 * On repaint, the stored state goes to the static drawing routine, which takes its bar geometry
 * from PrintPreviewBarModel and adds only the colours and strokes.
 */
#include <Quenda2/export/PrintPreviewBarEnvelope.h>

#include <Quenda2/export/PrintPreviewBarModel.h>
#include <Quenda2/ui/Theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace quenda::exportscreens {

PrintPreviewBarEnvelope::PrintPreviewBarEnvelope(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // The item does not claim to fill its area, so what lies behind it shows between the bars.
    setOpaquePainting(false);
    setAntialiasing(true);
    // Bar positions are worked out from the current size at paint time, so a resize needs a fresh
    // paint.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void PrintPreviewBarEnvelope::setEnvelope(const QList<qreal>& envelope)
{
    if (envelope == envelope_) {
        return;
    }
    envelope_ = envelope;
    // A float copy in the form the drawing takes, made once here instead of on each repaint. It
    // must change together with envelope_.
    levels_.assign(envelope.begin(), envelope.end());
    emit envelopeChanged();
    update();
}

void PrintPreviewBarEnvelope::setProgress(double progress)
{
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    emit progressChanged();
    update();
}

void PrintPreviewBarEnvelope::setShowsPlayhead(bool shows)
{
    if (shows == showsPlayhead_) {
        return;
    }
    showsPlayhead_ = shows;
    emit showsPlayheadChanged();
    update();
}

QColor PrintPreviewBarEnvelope::upcomingColor()
{
    return ui::Theme::withOpacity(ui::Theme::textSecondary(), 0.55);
}

QColor PrintPreviewBarEnvelope::playedColor()
{
    return ui::Theme::ember();
}

void PrintPreviewBarEnvelope::paint(QPainter* painter)
{
    draw(*painter, levels_, width(), height(), progress_, showsPlayhead_);
}

void PrintPreviewBarEnvelope::draw(QPainter& painter, const std::vector<float>& envelope, double width, double height,
                                   double progress, bool showsPlayhead)
{
    const PrintPreviewEnvelopeDrawing drawing = PrintPreviewBarModel::drawEnvelope(envelope, width, height, progress);
    // Gathers a whole group into one path, so each colour costs a single stroke however many bars
    // there are.
    auto stroke = [&](const std::vector<PrintPreviewEnvelopeDrawing::Bar>& bars, const QColor& color) {
        if (bars.empty()) {
            return;
        }
        QPainterPath path;
        for (const PrintPreviewEnvelopeDrawing::Bar& bar : bars) {
            path.moveTo(bar.x, bar.top);
            path.lineTo(bar.x, bar.bottom);
        }
        QPen pen(color, drawing.lineWidth);
        // Flat caps end a bar exactly at its top and bottom; other caps would lengthen it by half
        // the line width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter.strokePath(path, pen);
    };
    stroke(drawing.upcoming, upcomingColor());
    stroke(drawing.played, playedColor());
    if (showsPlayhead) {
        // Filled last so that it lies over the bars.
        painter.fillRect(QRectF(PrintPreviewBarModel::playheadOffset(progress, width), 0,
                                PrintPreviewBarModel::playheadWidth, height),
                         playedColor());
    }
}

} // namespace quenda::exportscreens
