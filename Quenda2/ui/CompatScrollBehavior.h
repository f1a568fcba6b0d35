#pragma once

// The scroll compatibility modifiers as one object a screen puts beside its Flickable (or
// ListView, GridView, ScrollView's flickable). Each applies on every system here:
//
//     CompatScrollBehavior {
//         target: list
//         bounceBehavior: CompatScrollBehavior.BasedOnSize; bounceAxes: Qt.Vertical
//         clipDisabled: true
//         contentMargins: 12                    // on contentMarginEdges, all by default
//         indicators: [list.ScrollBar.vertical] // flashed when flashTrigger changes
//         flashTrigger: model.count
//     }
//
// Bounce: Automatic leaves the Flickable's own setting; Always lets it be dragged past its ends
// along the axes; BasedOnSize only along an axis whose content is larger than the view, so a
// list that fits stays still when dragged. Nothing of the newest systems' glass or background
// extension has a form here: those modifiers change nothing and have no object.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cmath>

namespace quenda::ui {

class CompatScrollBehavior : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(Bounce bounceBehavior READ bounceBehavior WRITE setBounceBehavior NOTIFY settingsChanged)
    Q_PROPERTY(Qt::Orientations bounceAxes READ bounceAxes WRITE setBounceAxes NOTIFY settingsChanged)
    Q_PROPERTY(bool clipDisabled READ clipDisabled WRITE setClipDisabled NOTIFY settingsChanged)
    // NaN (the default) leaves the Flickable's margins as they are (the system's default).
    Q_PROPERTY(qreal contentMargins READ contentMargins WRITE setContentMargins NOTIFY settingsChanged)
    Q_PROPERTY(Qt::Edges contentMarginEdges READ contentMarginEdges WRITE setContentMarginEdges NOTIFY settingsChanged)
    Q_PROPERTY(QList<QObject*> indicators READ indicators WRITE setIndicators NOTIFY indicatorsChanged)
    Q_PROPERTY(QVariant flashTrigger READ flashTrigger WRITE setFlashTrigger NOTIFY flashTriggerChanged)
    Q_PROPERTY(bool flashOnAppear READ flashOnAppear WRITE setFlashOnAppear NOTIFY settingsChanged)

public:
    enum Bounce { Automatic, Always, BasedOnSize };
    Q_ENUM(Bounce)

    explicit CompatScrollBehavior(QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    Bounce bounceBehavior() const { return bounce_; }
    void setBounceBehavior(Bounce bounce);
    Qt::Orientations bounceAxes() const { return axes_; }
    void setBounceAxes(Qt::Orientations axes);
    bool clipDisabled() const { return clipDisabled_; }
    void setClipDisabled(bool disabled);
    qreal contentMargins() const { return margins_; }
    void setContentMargins(qreal margins);
    Qt::Edges contentMarginEdges() const { return edges_; }
    void setContentMarginEdges(Qt::Edges edges);
    QList<QObject*> indicators() const { return indicators_; }
    void setIndicators(const QList<QObject*>& indicators);
    QVariant flashTrigger() const { return trigger_; }
    void setFlashTrigger(const QVariant& trigger);
    bool flashOnAppear() const { return flashOnAppear_; }
    void setFlashOnAppear(bool flash);

    // Shows the indicators and lets them fade again as after a scroll.
    Q_INVOKABLE void flashIndicators();
    // The length of `span` cells out of `count` in a container, the cells `spacing` apart.
    Q_INVOKABLE static qreal containerRelativeLength(qreal containerLength, int count, int span, qreal spacing);

    // The Flickable.flickableDirection for the bounce along each axis, or -1 to leave it.
    static int flickableDirectionFor(Bounce bounce, Qt::Orientations axes, qreal contentWidth, qreal width,
                                     qreal contentHeight, qreal height);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void targetChanged();
    void settingsChanged();
    void indicatorsChanged();
    void flashTriggerChanged();

private:
    Q_SLOT void apply();

    QPointer<QQuickItem> target_;
    Bounce bounce_ = Automatic;
    Qt::Orientations axes_ = Qt::Horizontal | Qt::Vertical;
    bool clipDisabled_ = false;
    qreal margins_ = std::nan("");
    Qt::Edges edges_ = Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge;
    QList<QObject*> indicators_;
    QVariant trigger_;
    bool flashOnAppear_ = false;
    bool complete_ = false;
};

} // namespace quenda::ui
