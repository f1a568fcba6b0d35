/*
 * Draws filled shapes, their blurred shadows and their strokes as Qt Quick painted items, the
 * fills and strokes taking the size of their parent. SurfaceDrawing does the painting, and
 * SurfaceKinds::shapeFor turns an item's properties into the shape to paint. Setters store and
 * signal; handlers connected in the constructors then repaint, or lay out the shadow, which a fill
 * keeps as a child item behind itself. A stroke of kind Published has no shape of its own: it
 * follows a neighbouring or enclosing fill and passes on that fill's shapeChanged.
 */
#include <Quenda2/ui/SurfacePainting.h>

#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenda::ui {
namespace {

using uikit::StrokeDash;
using uikit::SurfaceShape;

// Widths of three box blurs whose sum approximates a Gaussian of `sigma` (in pixels).
std::vector<int> surfaceBlurBoxes(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Widths must be odd so that each box has a centre pixel and the blur does not shift the
    // image.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    // The number of passes that take the lower width, chosen to match the Gaussian's variance. For
    // sigma 2 the ideal is 4.12, so lower is 3 and upper 5; m rounds from 1.5 to 2, and the boxes
    // are 3, 3 and 5.
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4));
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i) {
        sizes.push_back(i < m ? lower : upper);
    }
    return sizes;
}

// One box blur of half-width `r` over a row or column of alpha values, edges reading as clear.
void surfaceBlurLine(const std::vector<float>& in, std::vector<float>& out, int r)
{
    const int n = static_cast<int>(in.size());
    const float scale = 1.0f / float(2 * r + 1);
    float sum = 0;
    // The window around element 0. Positions outside the line count as zero but the divisor stays
    // 2r + 1, so values fade towards the ends.
    for (int i = -r; i <= r; ++i) {
        sum += (i >= 0 && i < n) ? in[i] : 0;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = sum * scale;
        const int add = i + r + 1;
        const int remove = i - r;
        // Slides the window by one instead of summing it anew, so the cost does not grow with r.
        // With r = 1, the step after i = 2 adds in[4] and drops in[1].
        sum += (add < n ? in[add] : 0) - (remove >= 0 ? in[remove] : 0);
    }
}

// Blurs a row-major mask of width * height values in place. A box blur is separable, so each of
// the three passes runs over the rows and then over the columns of the result.
void surfaceBlurAlpha(std::vector<float>& alpha, int width, int height, double sigma)
{
    if (sigma <= 0) {
        return;
    }
    std::vector<float> line;
    std::vector<float> blurred;
    for (const int box : surfaceBlurBoxes(sigma)) {
        const int r = (box - 1) / 2;
        // A box one pixel wide would change nothing.
        if (r <= 0) {
            continue;
        }
        line.resize(width);
        blurred.resize(width);
        for (int y = 0; y < height; ++y) {
            std::copy_n(alpha.begin() + y * width, width, line.begin());
            surfaceBlurLine(line, blurred, r);
            std::copy_n(blurred.begin(), width, alpha.begin() + y * width);
        }
        // The buffers are reused at the column's length, which surfaceBlurLine takes from the size
        // of its input.
        line.resize(height);
        blurred.resize(height);
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                line[y] = alpha[y * width + x];
            }
            surfaceBlurLine(line, blurred, r);
            for (int y = 0; y < height; ++y) {
                alpha[y * width + x] = blurred[y];
            }
        }
    }
}

} // namespace

void SurfaceDrawing::fill(QPainter& painter, const QRectF& rect, const SurfaceShape& shape, const QColor& color,
                          bool evenOdd, bool antialiased)
{
    QPainterPath path = shape.path(rect);
    // The rule matters where contours overlap or nest: even-odd leaves a region open when it is
    // enclosed an even number of times, while winding counts the contours' directions.
    path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.fillPath(path, color);
}

// Dash lengths arrive in the same units as the line width. An empty pattern, one with no positive
// entry or a width that is not positive gives a solid pen, which also keeps the divisions below
// away from zero.
QPen SurfaceDrawing::strokePen(const QColor& color, qreal lineWidth, const StrokeDash& dash)
{
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    qreal total = 0;
    for (const qreal value : dash.values) {
        total += std::max<qreal>(0, value);
    }
    if (!dash.values.empty() && total > 0 && lineWidth > 0) {
        // An odd pattern repeats with dashes and gaps swapped, as it does when stroked natively.
        std::vector<qreal> values = dash.values;
        // QPen wants dash and gap in pairs, so 4, 2, 1 is written out as 4, 2, 1, 4, 2, 1.
        if (values.size() % 2 == 1) {
            values.insert(values.end(), dash.values.begin(), dash.values.end());
        }
        QList<qreal> pattern;
        for (const qreal value : values) {
            // QPen counts in line widths; a zero entry stays a hair above zero to keep its slot.
            pattern.append(std::max<qreal>(value, 1e-4) / lineWidth);
        }
        // At width 2 the lengths 6 and 3 become 3 and 1.5. The phase is scaled the same way, so a
        // thicker line does not stretch the pattern.
        pen.setDashPattern(pattern);
        pen.setDashOffset(dash.phase / lineWidth);
    }
    return pen;
}

void SurfaceDrawing::stroke(QPainter& painter, const QRectF& rect, const SurfaceShape& shape, const QColor& color,
                            qreal lineWidth, const StrokeDash& dash)
{
    // Zero has to stop here, because QPen takes a width of zero as a cosmetic line one pixel wide,
    // not as no line.
    if (lineWidth <= 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.strokePath(uikit::insideBorderPath(shape, rect, lineWidth), strokePen(color, lineWidth, dash));
}

// Radius 8 gives 12 plus one spare unit, 13; a radius of zero or less gives 0. The shadow's image
// and its layer both take their margin from here and must agree, or the shadow would be cut off or
// displaced.
qreal SurfaceDrawing::shadowReach(qreal radius)
{
    // Three standard deviations of a blur whose deviation is half the radius.
    return radius > 0 ? std::ceil(radius * 1.5) + 1 : 0;
}

// Paints the shape as an alpha mask, blurs the mask, then gives it the shadow's colour. The result
// includes the margin of shadowReach on every side, so the shape itself starts at (reach, reach).
QImage SurfaceDrawing::shadowImage(const QSizeF& shapeSize, const SurfaceShape& shape, const QColor& color,
                                   qreal radius, qreal devicePixelRatio)
{
    const qreal reach = shadowReach(radius);
    // Sizes are logical until this step: a 100 by 40 shape with radius 8 at ratio 2 becomes 126 by
    // 66, then 252 by 132 pixels.
    const QSize pixels =
        (QSizeF(shapeSize.width() + 2 * reach, shapeSize.height() + 2 * reach) * devicePixelRatio).toSize();
    if (pixels.isEmpty()) {
        return {};
    }
    QImage mask(pixels, QImage::Format_Alpha8);
    // A new QImage holds uninitialised memory, and the fill below touches only the pixels under
    // the shape.
    mask.fill(0);
    {
        // The inner block ends the painter before the mask's pixels are read.
        QPainter painter(&mask);
        painter.scale(devicePixelRatio, devicePixelRatio);
        fill(painter, QRectF(QPointF(reach, reach), shapeSize), shape, Qt::black, false, true);
    }
    const int width = pixels.width();
    const int height = pixels.height();
    std::vector<float> alpha(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Read row by row because QImage may pad its rows, while the float array is packed.
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            alpha[y * width + x] = row[x] / 255.0f;
        }
    }
    // The blur works in device pixels: radius 8 at ratio 2 is a deviation of 4 logical units, or 8
    // pixels.
    surfaceBlurAlpha(alpha, width, height, radius / 2 * devicePixelRatio);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    const float a = static_cast<float>(color.alphaF());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The running float sums can stray slightly outside 0 to 1. The colour's own alpha
            // enters here, after the blur.
            const float coverage = std::clamp(alpha[y * width + x], 0.0f, 1.0f) * a;
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(coverage * 255)));
        }
    }
    // Makes drawImage show the image at its logical size, not enlarged by the ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// The radius counts for RoundedRect alone and the corner style for RoundedRect and Capsule.
// Published returns no value, which leaves the choice of shape to the caller.
std::optional<SurfaceShape> SurfaceKinds::shapeFor(Kind kind, qreal cornerRadius, CornerStyle style, qreal inset)
{
    using namespace SurfaceKinds;
    const auto cornerStyle = style == Circular ? uikit::CornerStyle::circular : uikit::CornerStyle::continuous;
    SurfaceShape shape;
    switch (kind) {
    case RoundedRect:
        shape = SurfaceShape::rounded(cornerRadius, cornerStyle);
        break;
    case Capsule:
        shape = SurfaceShape{SurfaceShape::Capsule{cornerStyle}, 0};
        break;
    case Rect:
        shape = SurfaceShape::rect();
        break;
    case Circle:
        shape = SurfaceShape::circle();
        break;
    case Ellipse:
        shape = SurfaceShape::ellipse();
        break;
    case Published:
        return std::nullopt;
    }
    return inset != 0 ? shape.inset(inset) : shape;
}

// The fill's shadow, a child drawn beneath it and reaching past it by the blur and the offset.
class SurfaceShadowLayer : public QQuickPaintedItem {
public:
    explicit SurfaceShadowLayer(SurfaceFill* fill) : QQuickPaintedItem(fill), fill_(fill)
    {
        // Qt Quick paints a child with negative z beneath its parent's own content, so the shadow
        // lies under the fill.
        setZ(-1);
        setAntialiasing(true);
    }

    void paint(QPainter* painter) override
    {
        const auto shadow = fill_->shadow();
        if (!shadow) {
            return;
        }
        // The shadow is the filled shape's: a translucent fill casts a fainter one.
        QColor color = shadow->color;
        // A shadow of alpha 0.5 under a fill of alpha 0.5 is drawn at 0.25.
        color.setAlphaF(color.alphaF() * fill_->color().alphaF());
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const QImage image = SurfaceDrawing::shadowImage(fill_->size(), fill_->shape(), color, shadow->radius, ratio);
        // Drawn at the origin because layoutShadow has already moved the layer by the offset and
        // the margin.
        painter->drawImage(QPointF(0, 0), image);
    }

private:
    SurfaceFill* fill_;
};

SurfaceFill::SurfaceFill(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A colour change leaves the layer's geometry alone, so a repaint is enough; the layer needs
    // one too, since its alpha depends on the fill's.
    connect(this, &SurfaceFill::appearanceChanged, this, [this] {
        update();
        if (shadowLayer_) {
            shadowLayer_->update();
        }
    });
    connect(this, &SurfaceFill::shapeChanged, this, [this] {
        update();
        layoutShadow();
    });
    connect(this, &SurfaceFill::shadowChanged, this, &SurfaceFill::layoutShadow);
}

SurfaceFill::~SurfaceFill()
{
    // Leaves its view and lets go of the items inside it while still a fill, so that strokes
    // following it look again now: later they would meet half of an object.
    setParentItem(nullptr);
    // A copy of the list, because letting go of each child changes the fill's own.
    const QList<QQuickItem*> children = childItems();
    for (QQuickItem* child : children) {
        child->setParentItem(nullptr);
    }
    // Drops the connections to this object's signals, so whatever the base destructors still emit
    // reaches no handler.
    disconnect(this, nullptr, nullptr, nullptr);
}

// Defines a member setter outside its class that stays silent when the value is unchanged. The
// signal passed in decides what follows: appearanceChanged asks for a repaint, while a fill's
// shapeChanged also reaches the strokes that follow it.
#define QUENDA_SURFACE_SETTER(Type, setter, member, signal)                                                            \
    void setter(Type value)                                                                                            \
    {                                                                                                                  \
        if (member == value) {                                                                                         \
            return;                                                                                                    \
        }                                                                                                              \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }

QUENDA_SURFACE_SETTER(const QColor&, SurfaceFill::setColor, color_, appearanceChanged)
QUENDA_SURFACE_SETTER(SurfaceKinds::Kind, SurfaceFill::setKind, kind_, shapeChanged)
QUENDA_SURFACE_SETTER(qreal, SurfaceFill::setCornerRadius, cornerRadius_, shapeChanged)
QUENDA_SURFACE_SETTER(SurfaceKinds::CornerStyle, SurfaceFill::setCornerStyle, cornerStyle_, shapeChanged)
QUENDA_SURFACE_SETTER(qreal, SurfaceFill::setInset, inset_, shapeChanged)
QUENDA_SURFACE_SETTER(bool, SurfaceFill::setEvenOdd, evenOdd_, appearanceChanged)

void SurfaceFill::setHasShadow(bool has)
{
    if (has == hasShadow_) {
        return;
    }
    hasShadow_ = has;
    emit shadowChanged();
}

// Applies the edit to a copy and compares the whole, so that writing an equal value emits nothing
// and the four setters need no check of their own.
void SurfaceFill::editShadow(const std::function<void(uikit::SurfaceShadow&)>& edit)
{
    uikit::SurfaceShadow value = shadowValues_;
    edit(value);
    if (value == shadowValues_) {
        return;
    }
    shadowValues_ = value;
    emit shadowChanged();
}

void SurfaceFill::setShadowColor(const QColor& color)
{
    editShadow([&](uikit::SurfaceShadow& s) { s.color = color; });
}

void SurfaceFill::setShadowRadius(qreal radius)
{
    editShadow([&](uikit::SurfaceShadow& s) { s.radius = radius; });
}

void SurfaceFill::setShadowX(qreal x)
{
    editShadow([&](uikit::SurfaceShadow& s) { s.x = x; });
}

void SurfaceFill::setShadowY(qreal y)
{
    editShadow([&](uikit::SurfaceShadow& s) { s.y = y; });
}

// A fill of kind Published has nothing to follow and takes the preference key's default shape.
uikit::SurfaceShape SurfaceFill::shape() const
{
    return SurfaceKinds::shapeFor(kind_, cornerRadius_, cornerStyle_, inset_)
        .value_or(uikit::SurfaceShapePreferenceKey::defaultValue());
}

std::optional<uikit::SurfaceShadow> SurfaceFill::shadow() const
{
    // The values are kept while the shadow is off, so edits made meanwhile show once it is turned
    // on.
    return hasShadow_ ? std::optional(shadowValues_) : std::nullopt;
}

void SurfaceFill::paint(QPainter* painter)
{
    SurfaceDrawing::fill(*painter, QRectF(0, 0, width(), height()), shape(), color_, evenOdd_, antialiasing());
}

void SurfaceFill::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    fillParent();
}

void SurfaceFill::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged) {
        fillParent();
    }
}

void SurfaceFill::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone needs no work, since the shadow is a child and moves along.
    if (newGeometry.size() != oldGeometry.size()) {
        layoutShadow();
    }
}

void SurfaceFill::fillParent()
{
    QQuickItem* view = parentItem();
    if (!view) {
        return;
    }
    const auto follow = [this, view] {
        setPosition(QPointF(0, 0));
        setSize(view->size());
    };
    // The former parent must no longer set this item's size. On the first call the handles are
    // empty and disconnect does nothing.
    disconnect(parentConnections_[0]);
    disconnect(parentConnections_[1]);
    parentConnections_[0] = connect(view, &QQuickItem::widthChanged, this, follow);
    parentConnections_[1] = connect(view, &QQuickItem::heightChanged, this, follow);
    // The signals tell only of later changes, so the present size is taken by hand.
    follow();
}

// Creates the layer on first need and deletes it when the shadow is turned off. With radius 8 and
// offset (0, 4) the reach is 13: the layer sits at (-13, -9) and is 26 larger than the fill each
// way, which puts the shadow's shape at (0, 4).
void SurfaceFill::layoutShadow()
{
    if (!hasShadow_) {
        delete shadowLayer_;
        shadowLayer_ = nullptr;
        return;
    }
    if (!shadowLayer_) {
        shadowLayer_ = new SurfaceShadowLayer(this);
    }
    const qreal reach = SurfaceDrawing::shadowReach(shadowValues_.radius);
    shadowLayer_->setPosition(QPointF(shadowValues_.x - reach, shadowValues_.y - reach));
    shadowLayer_->setSize(QSizeF(width() + 2 * reach, height() + 2 * reach));
    // Needed even when the geometry stays the same, as after a change of the shadow's colour.
    shadowLayer_->update();
}

// ---- SurfaceStroke

SurfaceStroke::SurfaceStroke(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &SurfaceStroke::appearanceChanged, this, [this] { update(); });
    // Fires for the stroke's own properties and also for a followed fill, whose signal refollow
    // connects to this one.
    connect(this, &SurfaceStroke::shapeChanged, this, [this] { update(); });
}

QUENDA_SURFACE_SETTER(const QColor&, SurfaceStroke::setColor, color_, appearanceChanged)
QUENDA_SURFACE_SETTER(qreal, SurfaceStroke::setLineWidth, lineWidth_, appearanceChanged)
QUENDA_SURFACE_SETTER(qreal, SurfaceStroke::setCornerRadius, cornerRadius_, shapeChanged)
QUENDA_SURFACE_SETTER(SurfaceKinds::CornerStyle, SurfaceStroke::setCornerStyle, cornerStyle_, shapeChanged)
QUENDA_SURFACE_SETTER(qreal, SurfaceStroke::setInset, inset_, shapeChanged)

#undef QUENDA_SURFACE_SETTER

void SurfaceStroke::setKind(SurfaceKinds::Kind kind)
{
    if (kind_ == kind) {
        return;
    }
    kind_ = kind;
    // Comes before the signal so that listeners calling shape() already get the shape of the new
    // kind. A switch to or from Published can signal twice, once from refollow.
    refollow();
    emit shapeChanged();
}

void SurfaceStroke::setDash(const QList<qreal>& values)
{
    const std::vector<qreal> next(values.begin(), values.end());
    if (dash_.values == next) {
        return;
    }
    dash_.values = next;
    emit appearanceChanged();
}

void SurfaceStroke::setDashPhase(qreal phase)
{
    if (dash_.phase == phase) {
        return;
    }
    dash_.phase = phase;
    emit appearanceChanged();
}

uikit::SurfaceShape SurfaceStroke::shape() const
{
    if (const auto own = SurfaceKinds::shapeFor(kind_, cornerRadius_, cornerStyle_, inset_)) {
        return *own;
    }
    // Only Published gets here; with no fill to follow, the default shape stands in.
    return followed_ ? followed_->shape() : uikit::SurfaceShapePreferenceKey::defaultValue();
}

SurfaceFill* SurfaceStroke::publishedFillFor(const QQuickItem* stroke)
{
    QQuickItem* view = stroke->parentItem();
    if (!view) {
        return nullptr;
    }
    // The value published last before the stroke wins, as later fills replace earlier ones.
    SurfaceFill* found = nullptr;
    // Child order decides: with children fill A, fill B, stroke, fill C, the stroke follows B, as
    // C comes after it.
    for (QQuickItem* sibling : view->childItems()) {
        if (sibling == stroke) {
            break;
        }
        if (auto* fill = qobject_cast<SurfaceFill*>(sibling)) {
            found = fill;
        }
    }
    // With no fill before it, a stroke placed directly inside a fill follows that fill.
    return found ? found : qobject_cast<SurfaceFill*>(view);
}

void SurfaceStroke::paint(QPainter* painter)
{
    SurfaceDrawing::stroke(*painter, QRectF(0, 0, width(), height()), shape(), color_, lineWidth_, dash_);
}

void SurfaceStroke::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    fillParent();
    refollow();
}

void SurfaceStroke::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged) {
        fillParent();
        // A new parent brings other candidates; with no parent, publishedFillFor finds none and
        // the stroke stops following.
        refollow();
    }
}

void SurfaceStroke::fillParent()
{
    QQuickItem* view = parentItem();
    // Called both on a parent change and on completion, so the same parent must not be connected
    // twice.
    if (watchedParent_ == view) {
        return;
    }
    if (watchedParent_) {
        disconnect(watchedParent_, nullptr, this, nullptr);
    }
    watchedParent_ = view;
    if (!view) {
        return;
    }
    const auto follow = [this, view] {
        setPosition(QPointF(0, 0));
        setSize(view->size());
    };
    connect(view, &QQuickItem::widthChanged, this, follow);
    connect(view, &QQuickItem::heightChanged, this, follow);
    // Fills may come or go beside the stroke. A fill being destroyed leaves its parent first,
    // which lets the stroke drop its pointer through this signal.
    connect(view, &QQuickItem::childrenChanged, this, &SurfaceStroke::refollow);
    follow();
}

void SurfaceStroke::refollow()
{
    SurfaceFill* next = kind_ == SurfaceKinds::Published ? publishedFillFor(this) : nullptr;
    if (next == followed_) {
        return;
    }
    if (followed_) {
        disconnect(followed_, nullptr, this, nullptr);
    }
    followed_ = next;
    if (next) {
        connect(next, &SurfaceFill::shapeChanged, this, &SurfaceStroke::shapeChanged);
    }
    // Sent after followed_ is replaced, so the repaint it causes uses the new fill's shape.
    emit shapeChanged();
}

} // namespace quenda::ui
