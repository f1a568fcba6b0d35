/*
 * Works out how the two dashboard cards look and holds the state behind them. Setters store a
 * value and emit the shared `changed` signal only on a real difference, which makes QML reread the
 * derived properties too, since the look is computed on each read and not cached. Clicks go
 * through `activate`, which checks the state again before it runs the callback.
 */
#include <Quenda2/dashboard/DashboardCards.h>

#include <QVariant>

namespace quenda::dashboard {

// Hover counts only on a live card: hovered and live gives fill 0.10 with outline and accent at
// opacity 1.0, while hovered but not live stays at 0.045, unlit, at 0.55. The icon never scales
// here.
CardLook currentSessionActionLook(bool isHover, bool isLive)
{
    const bool lit = isHover && isLive;
    return CardLook{lit ? 0.10 : 0.045, lit, lit, false, isLive ? 1.0 : 0.55};
}

// For example, a hovered but disabled row gets fill 0.10 and the outline, yet no accent or
// scaling, at opacity 0.45. Reduced motion drops only the scaling.
CardLook rowHomeViewLook(bool isHover, bool isEnabled, bool reduceMotion)
{
    // The row lights on hover even while disabled; only the icon asks for an enabled row.
    return CardLook{isHover ? 0.10 : 0.045, isHover, isHover && isEnabled, isHover && isEnabled && !reduceMotion,
                    isEnabled ? 1.0 : 0.45};
}

CurrentSessionActionModel::CurrentSessionActionModel(QObject* parent) : QObject(parent) {}

void CurrentSessionActionModel::setIsLive(bool live)
{
    if (isLive_ != live) {
        isLive_ = live;
        emit changed();
    }
}

void CurrentSessionActionModel::setIsMini(bool mini)
{
    if (isMini_ != mini) {
        isMini_ = mini;
        emit changed();
    }
}

void CurrentSessionActionModel::setIsHover(bool hover)
{
    if (isHover_ != hover) {
        isHover_ = hover;
        emit changed();
    }
}

void CurrentSessionActionModel::activate()
{
    if (!isLive_) {
        return;
    }
    // The callback is optional and runs before the signal; `activated` is emitted even when none
    // is set.
    if (action) {
        action();
    }
    emit activated();
}

RowHomeViewModel::RowHomeViewModel(QObject* parent) : QObject(parent) {}

void RowHomeViewModel::setElement(int element)
{
    if (element_ != element) {
        element_ = element;
        emit changed();
    }
}

QVariant RowHomeViewModel::sessionName() const
{
    return sessionName_ ? QVariant(*sessionName_) : QVariant();
}

void RowHomeViewModel::setSessionName(const QVariant& name)
{
    // An invalid or null variant means no open session, whereas an empty string is still a name
    // and stays distinct from none.
    setSession(name.isValid() && !name.isNull() ? std::optional<QString>(name.toString()) : std::nullopt);
}

void RowHomeViewModel::setSession(std::optional<QString> name)
{
    if (sessionName_ != name) {
        sessionName_ = std::move(name);
        emit changed();
    }
}

void RowHomeViewModel::setIsEnabled(bool enabled)
{
    if (isEnabled_ != enabled) {
        isEnabled_ = enabled;
        emit changed();
    }
}

void RowHomeViewModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ != reduceMotion) {
        reduceMotion_ = reduceMotion;
        emit changed();
    }
}

void RowHomeViewModel::setIsMini(bool mini)
{
    if (isMini_ != mini) {
        isMini_ = mini;
        emit changed();
    }
}

void RowHomeViewModel::setIsHover(bool hover)
{
    if (isHover_ != hover) {
        isHover_ = hover;
        emit changed();
    }
}

QString RowHomeViewModel::title() const
{
    return HomeButton::title(static_cast<HomeButton::Value>(element_));
}

QString RowHomeViewModel::systemImage() const
{
    return HomeButton::systemImage(static_cast<HomeButton::Value>(element_));
}

QString RowHomeViewModel::subtitle() const
{
    // The UTF-8 bytes need a named local because the string_view below only points into them; a
    // temporary would be gone before the call.
    const QByteArray name = sessionName_ ? sessionName_->toUtf8() : QByteArray();
    return HomeButton::subtitle(static_cast<HomeButton::Value>(element_),
                                sessionName_ ? std::optional<std::string_view>(
                                    std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
                                             : std::nullopt);
}

void RowHomeViewModel::activate()
{
    if (!isEnabled_) {
        return;
    }
    if (onClick) {
        onClick();
    }
    emit activated();
}

} // namespace quenda::dashboard
