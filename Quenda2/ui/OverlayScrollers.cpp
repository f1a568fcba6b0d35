#include <Quenda2/ui/OverlayScrollers.h>

#include <QVariant>

namespace quenda::ui {

namespace {

// Qt::ScrollBarAsNeeded, the value of ScrollBar.AsNeeded.
constexpr int overlayScrollersAsNeeded = Qt::ScrollBarAsNeeded;

// The attached ScrollBar object lives as a child of the item it is attached to; it exists once
// the item (or its style) names a scroll bar.
void overlayScrollersApplyTo(QObject* scrollArea)
{
    for (QObject* child : scrollArea->children()) {
        if (!child->inherits("QQuickScrollBarAttached"))
            continue;
        for (const char* orientation : {"vertical", "horizontal"}) {
            if (auto* bar = child->property(orientation).value<QObject*>())
                bar->setProperty("policy", overlayScrollersAsNeeded);
        }
    }
}

} // namespace

OverlayScrollers::OverlayScrollers(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    setSize(QSizeF(0, 0));
}

QQuickItem* OverlayScrollers::applyOverlayStyle(QQuickItem* item)
{
    QQuickItem* flickable = item ? item->parentItem() : nullptr;
    while (flickable != nullptr && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (flickable == nullptr)
        return nullptr;
    overlayScrollersApplyTo(flickable);
    QQuickItem* view = flickable->parentItem();
    if (view != nullptr && view->inherits("QQuickScrollView")) {
        overlayScrollersApplyTo(view);
        return view;
    }
    return flickable;
}

void OverlayScrollers::componentComplete()
{
    QQuickItem::componentComplete();
    reapply();
}

void OverlayScrollers::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (isComponentComplete() && (change == ItemParentHasChanged || change == ItemSceneChange))
        reapply();
}

void OverlayScrollers::reapply()
{
    scrollArea_ = applyOverlayStyle(this);
    emit applied();
}

} // namespace quenda::ui
