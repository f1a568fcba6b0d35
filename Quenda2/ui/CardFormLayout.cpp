/*
 * Walks a layout's direct child items and adds horizontal centring to the attached alignment of
 * those that have none.
 */
#include <Quenda2/ui/CardFormLayout.h>

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace quenda::ui {

void CardFormLayout::centreChildren(QQuickItem* layout)
{
    if (layout == nullptr) {
        return;
    }
    // The layout's own attached type (Layout.*), found through the layout.
    const QQmlAttachedPropertiesFunc attachedType = qmlAttachedPropertiesFunction(layout, layout->metaObject());
    if (attachedType == nullptr) {
        return;
    }
    for (QQuickItem* child : layout->childItems()) {
        // The true creates the attached object for a child that has not used Layout yet; without
        // it such children would be skipped.
        QObject* values = qmlAttachedPropertiesObject(child, attachedType, true);
        if (values == nullptr) {
            continue;
        }
        const auto alignment = values->property("alignment").value<Qt::Alignment>();
        // Vertical bits survive: AlignTop becomes AlignTop | AlignHCenter.
        if ((alignment & Qt::AlignHorizontal_Mask) == 0) {
            values->setProperty("alignment", QVariant::fromValue(alignment | Qt::AlignHCenter));
        }
    }
}

} // namespace quenda::ui
