#include "BottomNavigationBarLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

// --- CentredPillsRow -------------------------------------------------------------------------

CentredPillsRow::CentredPillsRow(QQuickItem* parent) : QQuickItem(parent) {}

void CentredPillsRow::setMinimumGap(qreal gap)
{
    if (minimumGap_ == gap) {
        return;
    }
    minimumGap_ = gap;
    emit minimumGapChanged();
    relayout();
}

QSizeF CentredPillsRow::sizeThatFits(const std::array<QSizeF, 3>& ideal, qreal minimumGap,
                                     std::optional<qreal> proposedWidth)
{
    const qreal side = std::max(ideal[0].width(), ideal[2].width());
    const qreal needed = ideal[1].width() + 2 * side + 2 * minimumGap;
    const qreal height = std::max({ideal[0].height(), ideal[1].height(), ideal[2].height()});
    if (proposedWidth && std::isfinite(*proposedWidth)) {
        return {std::max(*proposedWidth, needed), height};
    }
    return {needed, height};
}

CentredPillsRow::Placement CentredPillsRow::place(const QRectF& bounds, const std::array<QSizeF, 3>& ideal,
                                                  qreal minimumGap)
{
    const qreal centreWidth = ideal[1].width();
    const qreal side = std::max<qreal>(0, (bounds.width() - centreWidth) / 2 - minimumGap);
    const qreal midY = bounds.center().y();
    const auto slot = [midY](qreal x, qreal width, qreal height) {
        return QRectF(x, midY - height / 2, width, height);
    };
    const qreal leadingWidth = std::min(ideal[0].width(), side);
    const qreal trailingWidth = std::min(ideal[2].width(), side);
    return {
        slot(bounds.left(), leadingWidth, ideal[0].height()),
        slot(bounds.center().x() - centreWidth / 2, centreWidth, ideal[1].height()),
        slot(bounds.right() - trailingWidth, trailingWidth, ideal[2].height()),
    };
}

void CentredPillsRow::watch(QQuickItem* child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &CentredPillsRow::relayout, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &CentredPillsRow::relayout, Qt::UniqueConnection);
}

void CentredPillsRow::relayout()
{
    if (laying_) {
        return;
    }
    laying_ = true;
    const QList<QQuickItem*> children = childItems();
    if (children.size() != 3) {
        setImplicitSize(0, 0);
        laying_ = false;
        return;
    }
    std::array<QSizeF, 3> ideal;
    for (int i = 0; i < 3; ++i) {
        ideal[i] = QSizeF(children[i]->implicitWidth(), children[i]->implicitHeight());
    }
    const QSizeF size = sizeThatFits(ideal, minimumGap_);
    setImplicitSize(size.width(), size.height());
    const Placement placement = place(QRectF(0, 0, width(), height()), ideal, minimumGap_);
    const std::array<QRectF, 3> rects{placement.leading, placement.centre, placement.trailing};
    for (int i = 0; i < 3; ++i) {
        children[i]->setPosition(rects[i].topLeft());
        children[i]->setSize(rects[i].size());
    }
    laying_ = false;
}

void CentredPillsRow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        watch(value.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        relayout();
    }
}

void CentredPillsRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        relayout();
    }
}

// --- StatusTabShape --------------------------------------------------------------------------

StatusTabShape::StatusTabShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StatusTabShape::setCornerRadius(qreal radius)
{
    if (cornerRadius_ == radius) {
        return;
    }
    cornerRadius_ = radius;
    emit cornerRadiusChanged();
    update();
}

void StatusTabShape::setFillColor(const QColor& color)
{
    if (fillColor_ == color) {
        return;
    }
    fillColor_ = color;
    emit fillColorChanged();
    update();
}

qreal StatusTabShape::effectiveRadius(const QRectF& rect, qreal cornerRadius)
{
    return std::max<qreal>(0, std::min({cornerRadius, rect.width() / 2, rect.height()}));
}

QPainterPath StatusTabShape::outline(const QRectF& rect, qreal cornerRadius)
{
    const qreal r = effectiveRadius(rect, cornerRadius);
    QPainterPath path;
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + r);
    // Quarter circles tangent to the left and top edges, then to the top and right edges.
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(rect.right() - r, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

void StatusTabShape::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline(QRectF(0, 0, width(), height()), cornerRadius_), fillColor_);
}

} // namespace quenda::ui
