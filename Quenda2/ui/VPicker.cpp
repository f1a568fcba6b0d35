/*
 * Keeps the state behind a picker row and works out the row's widths. Entry titles, the selected
 * index and the widest title are computed on every read, so a setter that touches their inputs
 * also emits the signals of the values derived from them. A pick goes through choose(), which
 * updates the selection first and then reports it; setSelectedItem() alone changes the selection
 * without reporting a pick.
 */
#include <Quenda2/ui/VPicker.h>

#include <QFontMetricsF>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

double PopUpWidth::width(double idealWidth, double availableWidth) const
{
    // A compact row ignores idealWidth: the button takes 240, or what is left if that is less, and
    // 0 once nothing is left.
    if (isCompact)
        return std::max(0.0, std::min(compactMaximumWidth, availableWidth));
    return idealWidth; // fixed horizontally: the content's own width, room or not
}

VPickerModel::VPickerModel(QObject* parent) : QAbstractListModel(parent) {}

void VPickerModel::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
}

void VPickerModel::setItems(const QVariantList& items)
{
    if (items == items_)
        return;
    beginResetModel();
    items_ = items;
    endResetModel();
    // The index is looked up in the items, so new items can move it or make it -1 although the
    // selected value stays.
    emit itemsChanged();
    emit selectedIndexChanged();
}

void VPickerModel::setSelectedItem(const QVariant& item)
{
    // QVariant can find values of different numeric types equal, such as 1 and 1.0; the type check
    // lets such a change through.
    if (item == selected_ && item.typeId() == selected_.typeId())
        return;
    selected_ = item;
    if (!items_.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    emit selectedItemChanged();
    emit selectedIndexChanged();
}

void VPickerModel::setItemTitle(TitleFunction function)
{
    itemTitle_ = std::move(function);
    beginResetModel();
    endResetModel();
    emit itemsChanged();
    emit selectedIndexChanged();
}

void VPickerModel::setItemTitleScript(const QJSValue& function)
{
    // Stored before setItemTitle(), whose model reset can make views ask for titles at once, and
    // those calls read titleScript_.
    titleScript_ = function;
    if (!function.isCallable())
        return setItemTitle({});
    setItemTitle([this](const QVariant& item) {
        QJSEngine* engine = qjsEngine(this);
        const QJSValue argument = engine ? engine->toScriptValue(item) : QJSValue(item.toString());
        return titleScript_.call({argument}).toString();
    });
}

void VPickerModel::setLayoutWidth(int value)
{
    // Normalised before the comparison, so an unknown value on a regular row emits nothing.
    if (value != LayoutWidth::Compact && value != LayoutWidth::Narrow)
        value = LayoutWidth::Regular;
    if (value == layoutWidth_)
        return;
    layoutWidth_ = value;
    emit layoutWidthChanged();
}

int VPickerModel::selectedIndex() const
{
    return static_cast<int>(items_.indexOf(selected_));
}

QString VPickerModel::selectedTitle() const
{
    const int row = selectedIndex();
    return row < 0 ? QString() : titleOf(items_.at(row));
}

double VPickerModel::popUpWidth(double popUpIdealWidth, double rowWidth) const
{
    return PopUpWidth{isCompact()}.width(popUpIdealWidth, std::max(0.0, rowWidth - minimumSpacing()));
}

double VPickerModel::titleWidth(double titleIdealWidth, double popUpIdealWidth, double rowWidth) const
{
    // With rowWidth 300 in a compact row the pop-up gets min(240, 288) = 240, leaving the title
    // 48. In a regular row a 400 wide pop-up makes room negative, and the title gets 0.
    const double room = rowWidth - minimumSpacing() - popUpWidth(popUpIdealWidth, rowWidth);
    return std::max(0.0, std::min(titleIdealWidth, room));
}

void VPickerModel::setFont(const QFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    // The font has no signal of its own; itemsChanged also makes bindings read widestTitleWidth
    // again.
    emit itemsChanged();
}

double VPickerModel::widestTitleWidth() const
{
    const QFontMetricsF metrics(font_);
    double widest = 0;
    for (const QVariant& item : items_)
        widest = std::max(widest, metrics.horizontalAdvance(titleOf(item)));
    return std::ceil(widest);
}

bool VPickerModel::choose(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // A copy, because a slot run by setSelectedItem() may replace items_ before the value is
    // reported.
    const QVariant item = items_.at(row);
    setSelectedItem(item);
    emit selectedItemWritten(item);
    return true;
}

QString VPickerModel::titleOf(const QVariant& item) const
{
    return itemTitle_ ? itemTitle_(item) : item.toString();
}

int VPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant VPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QVariant& item = items_.at(index.row());
    switch (role) {
    case TitleRole:
        return titleOf(item);
    case SelectedRole:
        return item == selected_;
    default:
        return {};
    }
}

QHash<int, QByteArray> VPickerModel::roleNames() const
{
    return {{TitleRole, "title"}, {SelectedRole, "selected"}};
}

} // namespace quenda::ui
