// A patch library for "load": it registers two fixtures of plain Qt Quick items.

#include <app/tolm/TolmRegistry.h>

namespace {

QQuickItem* tolmPatchItem(const char* name)
{
    auto* item = new QQuickItem;
    item->setObjectName(QString::fromUtf8(name));
    return item;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void tolm_patch_entry(quenda::app::tolm::TolmRegistry* registry)
{
    registry->registerFixture(QStringLiteral("patched-b"), [] { return tolmPatchItem("patched-b"); });
    registry->registerFixture(QStringLiteral("patched-a"), [] { return tolmPatchItem("patched-a"); });
}
