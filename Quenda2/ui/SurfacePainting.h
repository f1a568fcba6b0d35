#pragma once

// The surface fill and stroke of panels, cards, fields and list backgrounds, as Qt Quick items
// over the kit's SurfaceShape. Use them as a view's first children:
//
//     Item {                                    // the view
//         SurfaceFill { color: Theme.controlBackground; kind: SurfaceFill.RoundedRect; cornerRadius: 12 }
//         SurfaceStroke { color: Theme.separator; lineWidth: 1.5 }   // follows the fill's shape
//         ...content...
//     }
//
// Both fill their parent (the view) unless anchored otherwise. A fill publishes its outline; a
// stroke given no shape (kind Published) borders the outline published by the last fill among
// the siblings before it, or its parent when that is a fill, else the view's rectangle. The
// stroke lies wholly inside the outline (butt caps, miter joins, miter limit 10, dashes in
// points). A fill's shadow is drawn by the fill itself, behind it, blurred in software: the
// same on every scene-graph backend. There is no safe area on the desktop, so a fill has no
// safe-area edges to ignore.

#include <uikit-helpers/surfaces/SurfaceShape.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quenda::ui {

// The drawing itself, for the items and for tests without a window.
struct SurfaceDrawing {
    static void fill(QPainter& painter, const QRectF& rect, const uikit::SurfaceShape& shape, const QColor& color,
                     bool evenOdd, bool antialiased);
    static void stroke(QPainter& painter, const QRectF& rect, const uikit::SurfaceShape& shape, const QColor& color,
                       qreal lineWidth, const uikit::StrokeDash& dash);
    // The pen of a stroke: dash lengths and phase are in points here, in line widths for QPen.
    static QPen strokePen(const QColor& color, qreal lineWidth, const uikit::StrokeDash& dash);
    // How far a shadow of this blur radius reaches beyond the shape.
    static qreal shadowReach(qreal radius);
    // The shadow of `shape` filled in `shapeRect`, as an image covering `shapeRect` grown by
    // shadowReach on every side (the offset is the caller's).
    static QImage shadowImage(const QSizeF& shapeSize, const uikit::SurfaceShape& shape, const QColor& color,
                              qreal radius, qreal devicePixelRatio);
};

class SurfaceShadowLayer;

// The kinds a QML surface names (SurfaceKinds.RoundedRect, ...); Published is the stroke's
// "no shape of its own".
namespace SurfaceKinds {
Q_NAMESPACE
QML_ELEMENT
enum Kind { RoundedRect, Capsule, Rect, Circle, Ellipse, Published };
Q_ENUM_NS(Kind)
enum CornerStyle { Circular, Continuous };
Q_ENUM_NS(CornerStyle)

// The kit's shape for the QML values; none for Published.
std::optional<uikit::SurfaceShape> shapeFor(Kind kind, qreal cornerRadius, CornerStyle style, qreal inset);
} // namespace SurfaceKinds

class SurfaceFill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(SurfaceKinds::Kind kind READ kind WRITE setKind NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(SurfaceKinds::CornerStyle cornerStyle READ cornerStyle WRITE setCornerStyle NOTIFY shapeChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY shapeChanged)
    Q_PROPERTY(bool evenOdd READ evenOdd WRITE setEvenOdd NOTIFY appearanceChanged)
    // An optional shadow: none until hasShadow is set.
    Q_PROPERTY(bool hasShadow READ hasShadow WRITE setHasShadow NOTIFY shadowChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowChanged)
    Q_PROPERTY(qreal shadowRadius READ shadowRadius WRITE setShadowRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal shadowX READ shadowX WRITE setShadowX NOTIFY shadowChanged)
    Q_PROPERTY(qreal shadowY READ shadowY WRITE setShadowY NOTIFY shadowChanged)

public:
    explicit SurfaceFill(QQuickItem* parent = nullptr);
    ~SurfaceFill() override;

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    SurfaceKinds::Kind kind() const { return kind_; }
    void setKind(SurfaceKinds::Kind kind);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    SurfaceKinds::CornerStyle cornerStyle() const { return cornerStyle_; }
    void setCornerStyle(SurfaceKinds::CornerStyle style);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);
    bool evenOdd() const { return evenOdd_; }
    void setEvenOdd(bool evenOdd);
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool has);
    QColor shadowColor() const { return shadowValue().color; }
    void setShadowColor(const QColor& color);
    qreal shadowRadius() const { return shadowValue().radius; }
    void setShadowRadius(qreal radius);
    qreal shadowX() const { return shadowValue().x; }
    void setShadowX(qreal x);
    qreal shadowY() const { return shadowValue().y; }
    void setShadowY(qreal y);

    // The published outline (a fill of kind Published publishes the rectangle).
    uikit::SurfaceShape shape() const;
    std::optional<uikit::SurfaceShadow> shadow() const;

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();
    void shapeChanged();
    void shadowChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    const uikit::SurfaceShadow& shadowValue() const { return shadowValues_; }
    void editShadow(const std::function<void(uikit::SurfaceShadow&)>& edit);
    void fillParent();
    void layoutShadow();

    QColor color_ = Qt::transparent;
    SurfaceKinds::Kind kind_ = SurfaceKinds::Rect;
    qreal cornerRadius_ = 0;
    SurfaceKinds::CornerStyle cornerStyle_ = SurfaceKinds::Continuous;
    qreal inset_ = 0;
    bool evenOdd_ = false;
    // Kept while there is no shadow, for when one is switched on; black at a third by default.
    uikit::SurfaceShadow shadowValues_{QColor(0, 0, 0, 84), 0, 0, 0};
    bool hasShadow_ = false;
    SurfaceShadowLayer* shadowLayer_ = nullptr;
    QMetaObject::Connection parentConnections_[2];
};

class SurfaceStroke : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY appearanceChanged)
    // Dash lengths and gaps in points; empty for a continuous line.
    Q_PROPERTY(QList<qreal> dash READ dash WRITE setDash NOTIFY appearanceChanged)
    Q_PROPERTY(qreal dashPhase READ dashPhase WRITE setDashPhase NOTIFY appearanceChanged)
    Q_PROPERTY(SurfaceKinds::Kind kind READ kind WRITE setKind NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(SurfaceKinds::CornerStyle cornerStyle READ cornerStyle WRITE setCornerStyle NOTIFY shapeChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY shapeChanged)
    // The fill whose outline a Published stroke follows; null for the view's rectangle.
    Q_PROPERTY(SurfaceFill* followedFill READ followedFill NOTIFY shapeChanged)

public:
    explicit SurfaceStroke(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);
    QList<qreal> dash() const { return QList<qreal>(dash_.values.begin(), dash_.values.end()); }
    void setDash(const QList<qreal>& values);
    qreal dashPhase() const { return dash_.phase; }
    void setDashPhase(qreal phase);
    SurfaceKinds::Kind kind() const { return kind_; }
    void setKind(SurfaceKinds::Kind kind);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    SurfaceKinds::CornerStyle cornerStyle() const { return cornerStyle_; }
    void setCornerStyle(SurfaceKinds::CornerStyle style);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);
    SurfaceFill* followedFill() const { return followed_; }

    // The outline the border lies inside.
    uikit::SurfaceShape shape() const;
    const uikit::StrokeDash& strokeDash() const { return dash_; }

    // The fill a stroke without a shape follows: the last fill among the siblings before it,
    // else its parent if that is a fill; null when neither.
    static SurfaceFill* publishedFillFor(const QQuickItem* stroke);

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();
    void shapeChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void fillParent();
    void refollow();

    QColor color_ = Qt::transparent;
    qreal lineWidth_ = 1;
    uikit::StrokeDash dash_;
    SurfaceKinds::Kind kind_ = SurfaceKinds::Published;
    qreal cornerRadius_ = 0;
    SurfaceKinds::CornerStyle cornerStyle_ = SurfaceKinds::Continuous;
    qreal inset_ = 0;
    QPointer<SurfaceFill> followed_;
    QPointer<QQuickItem> watchedParent_;
};

} // namespace quenda::ui
