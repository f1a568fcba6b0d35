#include "BottomNavigationBarModel.h"

#include "BottomNavigationBarLayout.h"

#include <SystemKit/text/Text.h>

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace quenda::ui {

namespace {

// A JavaScript function given from QML, or nothing for undefined and null. Anything else is a
// host mistake, said out loud so that the QML tests catch it.
bool bottomBarIsAbsent(const QJSValue& value)
{
    return value.isUndefined() || value.isNull();
}

void bottomBarReportError(const QJSValue& result, const char* name)
{
    if (result.isError()) {
        qWarning("BottomNavigationBarModel: %s threw: %s", name, qPrintable(result.toString()));
    }
}

QString bottomBarPageNumber(int value)
{
    return QString::fromStdString(sk::text::formatInteger(static_cast<std::uint64_t>(std::max(value, 0))));
}

} // namespace

BottomNavigationBarModel::BottomNavigationBarModel(QObject* parent) : QObject(parent) {}

// --- Inputs ------------------------------------------------------------------------------

void BottomNavigationBarModel::changed()
{
    emit inputsChanged();
    emit displayChanged();
}

void BottomNavigationBarModel::setMaxPages(int maxPages)
{
    maxPages = std::max(maxPages, 0);
    if (maxPages_ == maxPages) {
        return;
    }
    maxPages_ = maxPages;
    changed();
}

void BottomNavigationBarModel::setOptional(std::optional<QString>& field, std::optional<QString> value)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    changed();
}

void BottomNavigationBarModel::setFinalActionLabel(const QString& label)
{
    setOptional(finalActionLabel_, label);
}

void BottomNavigationBarModel::resetFinalActionLabel()
{
    setOptional(finalActionLabel_, std::nullopt);
}

void BottomNavigationBarModel::setFinalActionDisabled(bool disabled)
{
    if (isFinalActionDisabled_ == disabled) {
        return;
    }
    isFinalActionDisabled_ = disabled;
    changed();
}

void BottomNavigationBarModel::setStatusText(const QString& text)
{
    setOptional(statusText_, text);
}

void BottomNavigationBarModel::resetStatusText()
{
    setOptional(statusText_, std::nullopt);
}

void BottomNavigationBarModel::setSecondaryActionLabel(const QString& label)
{
    setOptional(secondaryActionLabel_, label);
}

void BottomNavigationBarModel::resetSecondaryActionLabel()
{
    setOptional(secondaryActionLabel_, std::nullopt);
}

void BottomNavigationBarModel::setSecondaryDisabled(bool disabled)
{
    if (isSecondaryDisabled_ == disabled) {
        return;
    }
    isSecondaryDisabled_ = disabled;
    changed();
}

void BottomNavigationBarModel::setShowsPageIndicator(bool shows)
{
    if (showsPageIndicator_ == shows) {
        return;
    }
    showsPageIndicator_ = shows;
    changed();
}

void BottomNavigationBarModel::setShowsNavigationButton(bool shows)
{
    if (showsNavigationButton_ == shows) {
        return;
    }
    showsNavigationButton_ = shows;
    changed();
}

void BottomNavigationBarModel::setCurrentPage(int page)
{
    const std::optional<int> value = page < 0 ? std::nullopt : std::optional<int>(page);
    if (currentPage_ == value) {
        return;
    }
    currentPage_ = value;
    changed();
}

void BottomNavigationBarModel::resetCurrentPage()
{
    setCurrentPage(-1);
}

void BottomNavigationBarModel::setEscapeAsksHome(bool on)
{
    if (escapeAsksHome_ == on) {
        return;
    }
    escapeAsksHome_ = on;
    changed();
}

void BottomNavigationBarModel::setReduceMotion(bool on)
{
    if (reduceMotion_ == on) {
        return;
    }
    reduceMotion_ = on;
    changed();
}

void BottomNavigationBarModel::setUsesPanelChrome(bool on)
{
    if (usesPanelChrome_ == on) {
        return;
    }
    usesPanelChrome_ = on;
    changed();
}

// --- Host functions ------------------------------------------------------------------------

void BottomNavigationBarModel::setOnClick(std::function<void(int)> onClick)
{
    onClick_ = std::move(onClick);
    clickActionValue_ = QJSValue();
    changed();
}

void BottomNavigationBarModel::setOnFinalAction(std::function<void()> onFinalAction)
{
    onFinalAction_ = std::move(onFinalAction);
    finalActionValue_ = QJSValue();
    changed();
}

void BottomNavigationBarModel::setOnSecondaryAction(std::function<void()> onSecondaryAction)
{
    onSecondaryAction_ = std::move(onSecondaryAction);
    secondaryActionValue_ = QJSValue();
    changed();
}

void BottomNavigationBarModel::setOnExitBack(std::function<void()> onExitBack)
{
    onExitBack_ = std::move(onExitBack);
    exitBackActionValue_ = QJSValue();
    changed();
}

void BottomNavigationBarModel::setPageActionLabel(std::function<std::optional<QString>(int)> pageActionLabel)
{
    pageActionLabel_ = std::move(pageActionLabel);
    pageActionLabelValue_ = QJSValue();
    changed();
}

void BottomNavigationBarModel::setIsPageActionDisabled(std::function<bool(int)> isPageActionDisabled)
{
    isPageActionDisabled_ = std::move(isPageActionDisabled);
    isPageActionDisabledValue_ = QJSValue();
    changed();
}

std::function<void()> BottomNavigationBarModel::actionFrom(const QJSValue& value, const char* name)
{
    if (bottomBarIsAbsent(value)) {
        return {};
    }
    if (!value.isCallable()) {
        qWarning("BottomNavigationBarModel: %s is not a function", name);
        return {};
    }
    return [value, name]() mutable { bottomBarReportError(value.call(), name); };
}

void BottomNavigationBarModel::setClickAction(const QJSValue& action)
{
    std::function<void(int)> onClick;
    if (!bottomBarIsAbsent(action)) {
        if (action.isCallable()) {
            onClick = [action](int page) mutable {
                bottomBarReportError(action.call({QJSValue(page)}), "clickAction");
            };
        } else {
            qWarning("BottomNavigationBarModel: clickAction is not a function");
        }
    }
    onClick_ = std::move(onClick);
    clickActionValue_ = action;
    changed();
}

void BottomNavigationBarModel::setFinalAction(const QJSValue& action)
{
    onFinalAction_ = actionFrom(action, "finalAction");
    finalActionValue_ = action;
    changed();
}

void BottomNavigationBarModel::setSecondaryAction(const QJSValue& action)
{
    onSecondaryAction_ = actionFrom(action, "secondaryAction");
    secondaryActionValue_ = action;
    changed();
}

void BottomNavigationBarModel::setExitBackAction(const QJSValue& action)
{
    onExitBack_ = actionFrom(action, "exitBackAction");
    exitBackActionValue_ = action;
    changed();
}

void BottomNavigationBarModel::setPageActionLabel(const QJSValue& function)
{
    std::function<std::optional<QString>(int)> label;
    if (!bottomBarIsAbsent(function)) {
        if (function.isCallable()) {
            label = [function](int page) mutable -> std::optional<QString> {
                const QJSValue result = function.call({QJSValue(page)});
                bottomBarReportError(result, "pageActionLabel");
                if (result.isError() || bottomBarIsAbsent(result)) {
                    return std::nullopt;
                }
                return result.toString();
            };
        } else {
            qWarning("BottomNavigationBarModel: pageActionLabel is not a function");
        }
    }
    pageActionLabel_ = std::move(label);
    pageActionLabelValue_ = function;
    changed();
}

void BottomNavigationBarModel::setIsPageActionDisabled(const QJSValue& function)
{
    std::function<bool(int)> disabled;
    if (!bottomBarIsAbsent(function)) {
        if (function.isCallable()) {
            disabled = [function](int page) mutable {
                const QJSValue result = function.call({QJSValue(page)});
                bottomBarReportError(result, "isPageActionDisabled");
                return !result.isError() && result.toBool();
            };
        } else {
            qWarning("BottomNavigationBarModel: isPageActionDisabled is not a function");
        }
    }
    isPageActionDisabled_ = std::move(disabled);
    isPageActionDisabledValue_ = function;
    changed();
}

// --- Derived -------------------------------------------------------------------------------

int BottomNavigationBarModel::shownPage() const
{
    // The bar's own page is held to the last page as well, so that a host lowering the page
    // count under it never shows a page that no longer exists.
    const int lastPage = std::max(maxPages_ - 1, 0);
    return std::min(currentPage_ ? *currentPage_ : indicatorPage_, lastPage);
}

bool BottomNavigationBarModel::isLastPage() const
{
    // 0 pages count as one: page 0 is then the last.
    return static_cast<qint64>(shownPage()) + 1 >= maxPages_;
}

int BottomNavigationBarModel::pillCount() const
{
    return std::max(maxPages_, 1);
}

bool BottomNavigationBarModel::isPillFilled(int index) const
{
    return index <= shownPage();
}

QString BottomNavigationBarModel::pageIndicatorLabel() const
{
    return QStringLiteral("Step ") + bottomBarPageNumber(shownPage() + 1) + QStringLiteral(" of ")
           + bottomBarPageNumber(pillCount());
}

BottomNavigationBarModel::BackSlot BottomNavigationBarModel::backSlot() const
{
    if (!showsNavigationButton_) {
        return BackSlot::None;
    }
    if (onExitBack_) {
        return BackSlot::ExitBack;
    }
    if (shownPage() > 0) {
        return BackSlot::PreviousStep;
    }
    // In the panel chrome the home button already leads the group.
    return usesPanelChrome_ ? BackSlot::None : BackSlot::Home;
}

QString BottomNavigationBarModel::backHelp() const
{
    switch (backSlot()) {
    case BackSlot::ExitBack:
        return QStringLiteral("Back to where you were");
    case BackSlot::PreviousStep:
        return QStringLiteral("Back to the previous step");
    case BackSlot::None:
    case BackSlot::Home:
        break;
    }
    return {};
}

bool BottomNavigationBarModel::backTakesEscape() const
{
    const BackSlot slot = backSlot();
    return (slot == BackSlot::ExitBack || slot == BackSlot::PreviousStep) && !escapeAsksHome_;
}

bool BottomNavigationBarModel::showsSecondaryButton() const
{
    return isLastPage() && secondaryActionLabel_.has_value() && static_cast<bool>(onSecondaryAction_);
}

QString BottomNavigationBarModel::primaryLabel() const
{
    const QString next = QStringLiteral("Next");
    if (isLastPage()) {
        return finalActionLabel_.value_or(next);
    }
    if (pageActionLabel_) {
        return pageActionLabel_(shownPage()).value_or(next);
    }
    return next;
}

bool BottomNavigationBarModel::isPrimaryDisabled() const
{
    if (isLastPage()) {
        return finalActionLabel_.has_value() && isFinalActionDisabled_;
    }
    return isPageActionDisabled_ && isPageActionDisabled_(shownPage());
}

// --- Actions -------------------------------------------------------------------------------

void BottomNavigationBarModel::moveTo(int page)
{
    if (indicatorPage_ != page) {
        indicatorPage_ = page;
        emit displayChanged();
    }
    if (onClick_) {
        auto onClick = onClick_;
        onClick(page);
    }
}

void BottomNavigationBarModel::forward()
{
    if (isPrimaryDisabled()) {
        return;
    }
    const int shown = shownPage();
    if (isLastPage() && finalActionLabel_ && onFinalAction_) {
        auto onFinalAction = onFinalAction_;
        onFinalAction();
        return;
    }
    moveTo(shown + 1 < maxPages_ ? shown + 1 : shown);
}

void BottomNavigationBarModel::back()
{
    const int shown = shownPage();
    moveTo(shown > 0 ? shown - 1 : 0);
}

void BottomNavigationBarModel::exitBack()
{
    if (onExitBack_) {
        auto onExitBack = onExitBack_;
        onExitBack();
    }
}

void BottomNavigationBarModel::secondary()
{
    if (!showsSecondaryButton() || isSecondaryDisabled_) {
        return;
    }
    auto onSecondaryAction = onSecondaryAction_;
    onSecondaryAction();
}

bool BottomNavigationBarModel::pressReturn()
{
    if (isPrimaryDisabled()) {
        return false;
    }
    forward();
    return true;
}

bool BottomNavigationBarModel::pressEscape()
{
    if (!backTakesEscape()) {
        return false;
    }
    if (backSlot() == BackSlot::ExitBack) {
        exitBack();
    } else {
        back();
    }
    return true;
}

void BottomNavigationBarModel::refresh()
{
    emit displayChanged();
}

qreal BottomNavigationBarModel::leadingGroupWidth(bool hasLeadingContent, qreal leadingContentWidth,
                                                  qreal statusTextWidth) const
{
    qreal width = hasLeadingContent ? leadingContentWidth : 0;
    if (statusText_) {
        width += (hasLeadingContent ? metrics().leadingSpacing : 0) + statusTextWidth;
    }
    return width;
}

qreal BottomNavigationBarModel::wideRowIdealWidth(qreal leadingWidth, qreal pillsWidth, qreal controlsWidth) const
{
    const BottomBarMetrics m = metrics();
    const qreal content =
        showsPageIndicator_
            ? CentredPillsRow::sizeThatFits({QSizeF(leadingWidth, 0), QSizeF(pillsWidth, 0), QSizeF(controlsWidth, 0)},
                                            m.pillsMinimumGap)
                  .width()
            : leadingWidth + 2 * m.rowSpacing + controlsWidth;
    return content + 2 * m.chromeHorizontalPadding;
}

bool BottomNavigationBarModel::fitsWideRow(qreal wideRowIdealWidth, qreal offeredWidth)
{
    return wideRowIdealWidth <= offeredWidth;
}

} // namespace quenda::ui
