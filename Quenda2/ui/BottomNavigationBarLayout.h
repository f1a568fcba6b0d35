#pragma once

// The bottom bar's own drawing pieces: CentredPillsRow, the three-slot row that keeps its
// centre slot (the page pills) at the exact middle of the bar whatever the widths of the side
// slots, and StatusTabShape, the tab with rounded top corners that carries the status text over
// the compact bar's top trailing corner. Main thread only.

#include <QColor>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace quenda::ui {

// Lays out exactly three child items (leading, centre, trailing) by their implicit sizes; with
// any other number of children it reports 0 by 0 and places nothing.
class CentredPillsRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal minimumGap READ minimumGap WRITE setMinimumGap NOTIFY minimumGapChanged)
public:
    struct Placement {
        QRectF leading;
        QRectF centre;
        QRectF trailing;
    };

    explicit CentredPillsRow(QQuickItem* parent = nullptr);

    qreal minimumGap() const { return minimumGap_; }
    void setMinimumGap(qreal gap);

    // The row's size for the slots' ideal sizes: the width it needs is the centre plus twice the
    // wider side plus twice the gap; a finite proposed width larger than that is taken whole.
    static QSizeF sizeThatFits(const std::array<QSizeF, 3>& ideal, qreal minimumGap,
                               std::optional<qreal> proposedWidth = std::nullopt);
    // The side slots are offered s = max(0, (width - centre) / 2 - gap) each and keep their
    // ideal width up to that; every slot is centred vertically.
    static Placement place(const QRectF& bounds, const std::array<QSizeF, 3>& ideal, qreal minimumGap);

    // Lays the children out now (also done on every change of them or of the row).
    void relayout();

signals:
    void minimumGapChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void watch(QQuickItem* child);

    qreal minimumGap_ = 0;
    bool laying_ = false;
};

// Rounded top corners, square bottom corners, the radius held to the rectangle's height and to
// half its width.
class StatusTabShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY fillColorChanged)
public:
    explicit StatusTabShape(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    QColor fillColor() const { return fillColor_; }
    void setCornerRadius(qreal radius);
    void setFillColor(const QColor& color);

    static qreal effectiveRadius(const QRectF& rect, qreal cornerRadius);
    static QPainterPath outline(const QRectF& rect, qreal cornerRadius);

    void paint(QPainter* painter) override;

signals:
    void cornerRadiusChanged();
    void fillColorChanged();

private:
    qreal cornerRadius_ = 0;
    QColor fillColor_;
};

} // namespace quenda::ui
