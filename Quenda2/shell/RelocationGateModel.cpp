/*
 * Supplies the texts of the relocation screen, shortens the bundle path for its footer, and passes
 * the quit request to the callback given at construction.
 */
#include <Quenda2/shell/RelocationGateModel.h>

#include <QFontMetricsF>

#include <algorithm>

namespace quenda::shell {

RelocationGateModel::RelocationGateModel(QString bundlePath, std::function<void()> terminate, QObject* parent)
    : QObject(parent)
    , bundlePath_(std::move(bundlePath))
    , terminate_(std::move(terminate))
{
}

QString RelocationGateModel::symbolName() const
{
    return QStringLiteral("folder");
}

QString RelocationGateModel::title() const
{
    // The folder name is translated on its own and then put into the translated sentence.
    return tr("Move Quenda to %1").arg(tr("Applications"));
}

QString RelocationGateModel::explanation() const
{
    return tr("macOS is running Quenda from a temporary copy, where it can't update itself or keep its permissions.");
}

QStringList RelocationGateModel::steps() const
{
    // Verbatim, not looked up for translation.
    return {QStringLiteral("Quit Quenda"), QStringLiteral("Drag Quenda from your Downloads folder into Applications"),
            QStringLiteral("Open it again from there")};
}

QString RelocationGateModel::buttonTitle() const
{
    return tr("Quit Quenda");
}

QString RelocationGateModel::footerText(const QFont& font, double width) const
{
    // Without a positive width there is nothing to measure against, so the path is returned whole.
    if (width <= 0) {
        return bundlePath_;
    }
    // The footer wraps anywhere, so two lines hold about twice its width, less a character lost
    // at the break.
    const QFontMetricsF metrics(font);
    // With a width of 200 and a widest character of 20 the room is 380. With a width of 15 it
    // would be 10, so the width itself is used below.
    const double room = 2 * width - metrics.maxWidth();
    return metrics.elidedText(bundlePath_, Qt::ElideMiddle, std::max(room, width));
}

void RelocationGateModel::quit()
{
    // Calling an empty std::function would throw.
    if (terminate_) {
        terminate_();
    }
}

} // namespace quenda::shell
