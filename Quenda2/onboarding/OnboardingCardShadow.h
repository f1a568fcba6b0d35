#pragma once

// The blurred shadow of a rounded card whose own fill is too faint to cast one (a thin material):
// laid behind the card in its parent's place, it draws the shadow of the parent's rounded shape
// at full strength, moved by the offset, without filling the shape itself.
//     OnboardingCardShadow { color: Qt.rgba(0, 0, 0, 0.28); blur: 14; offsetY: 6; cornerRadius: 12 }

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quenda::onboarding {

class OnboardingCardShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)

public:
    explicit OnboardingCardShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal blur() const { return blur_; }
    void setBlur(qreal blur);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal offsetX() const { return offsetX_; }
    void setOffsetX(qreal x);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal y);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();

    QColor color_{0, 0, 0, 84};
    qreal blur_ = 0;
    qreal cornerRadius_ = 0;
    qreal offsetX_ = 0;
    qreal offsetY_ = 0;
    QMetaObject::Connection widthWatch_;
    QMetaObject::Connection heightWatch_;
};

} // namespace quenda::onboarding
