/*
 * Keeps the refusal texts of the print shortcuts in one shared object and offers them to Qt code
 * under the actions' raw names. setReasons swaps the whole set and signals the change, after which
 * reasonsMap and reason build their Qt strings afresh from it.
 */
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>

#include <SystemKit/coding/EnumCoding.h>

#include <utility>

namespace quenda {

PrintShortcutRefusals::PrintShortcutRefusals(QObject* parent) : QObject(parent) {}

PrintShortcutRefusals& PrintShortcutRefusals::shared()
{
    static PrintShortcutRefusals instance;
    return instance;
}

QVariantMap PrintShortcutRefusals::reasonsMap() const
{
    QVariantMap map;
    for (const auto& [action, text] : reasons_) {
        const std::string_view name = sk::coding::rawValue(action);
        map.insert(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QString::fromStdString(text));
    }
    return map;
}

void PrintShortcutRefusals::setReasons(GlobalHotKeys::Refusals reasons)
{
    if (reasons == reasons_) {
        return;
    }
    reasons_ = std::move(reasons);
    emit reasonsChanged();
}

QString PrintShortcutRefusals::reason(const QString& action) const
{
    // A name that matches no action gives the same empty text as an action that was not refused.
    const auto parsed = sk::coding::fromRawValue<PrintShortcutAction>(action.toStdString());
    if (!parsed) {
        return {};
    }
    const auto found = reasons_.find(*parsed);
    return found != reasons_.end() ? QString::fromStdString(found->second) : QString();
}

} // namespace quenda
