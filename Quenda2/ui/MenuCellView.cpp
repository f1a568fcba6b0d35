/*
 * Turns a list of values and a current selection into menu rows plus the texts of a closed cell.
 * The rows come from items_, or are a single placeholder entry while loading or empty; the cell is
 * computed from selection_ alone, so it can show a choice the list lacks. Per-item functions drive
 * both, set from C++ directly or from QML as script functions wrapped into the same C++ members. A
 * pick passes through choose, which updates the selection first and then emits selectionWritten.
 */
#include <Quenda2/ui/MenuCellView.h>

#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/TrackLayoutGlyphImageProvider.h>

#include <QJSEngine>
#include <QQmlEngine>

namespace quenda::ui {

namespace {

// Without an engine (a model made in C++), only plain values can reach a script function.
QJSValue menuCellPlainScriptValue(const QVariant& value)
{
    // An invalid variant becomes undefined, so a script can tell no selection from an empty text;
    // a type with no case here goes as its text form.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return QJSValue(value.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJSValue(value.toDouble());
    case QMetaType::UnknownType:
        return QJSValue(QJSValue::UndefinedValue);
    default:
        return QJSValue(value.toString());
    }
}

} // namespace

MenuCellModel::MenuCellModel(QObject* parent)
    : QAbstractListModel(parent)
    , loadingLabel_(QStringLiteral("Loading…"))
    , emptyLabel_(QStringLiteral("No options"))
{
}

void MenuCellModel::setItems(const QVariantList& items)
{
    if (items == items_)
        return;
    beginResetModel();
    items_ = items;
    endResetModel();
    emit itemsChanged();
}

void MenuCellModel::setSelection(const QVariant& selection)
{
    // QVariant compares numbers across types, so int 1 equals double 1.0; the type check still
    // lets that change through, since the per-item functions receive the stored variant.
    if (selection == selection_ && selection.typeId() == selection_.typeId())
        return;
    selection_ = selection;
    // The checked mark is the only row data that depends on the selection, and a placeholder row
    // has none, so no reset is needed.
    if (!items_.isEmpty() && placeholder() == Placeholder::none)
        emit dataChanged(index(0), index(rowCount() - 1), {CheckedRole});
    emit selectionChanged();
    emit cellChanged();
}

void MenuCellModel::setIsLoading(bool loading)
{
    if (loading == isLoading_)
        return;
    // The whole model is reset because the row count can jump: five items become one loading
    // entry, and five again afterwards.
    beginResetModel();
    isLoading_ = loading;
    endResetModel();
    emit entriesChanged();
}

void MenuCellModel::setLoadingLabel(const QString& label)
{
    if (label == loadingLabel_)
        return;
    loadingLabel_ = label;
    refreshEntries();
}

void MenuCellModel::setEmptyLabel(const QString& label)
{
    if (label == emptyLabel_)
        return;
    emptyLabel_ = label;
    refreshEntries();
}

void MenuCellModel::setItemTitle(TitleFunction function)
{
    title_ = std::move(function);
    refreshEntries();
}

void MenuCellModel::setIsUnset(PredicateFunction function)
{
    unset_ = std::move(function);
    refreshEntries();
}

void MenuCellModel::setIsDisabled(PredicateFunction function)
{
    disabled_ = std::move(function);
    refreshEntries();
}

void MenuCellModel::setItemHelp(OptionalTextFunction function)
{
    help_ = std::move(function);
    refreshEntries();
}

void MenuCellModel::setItemIcon(OptionalTextFunction function)
{
    icon_ = std::move(function);
    refreshEntries();
}

void MenuCellModel::setItemImage(OptionalTextFunction function)
{
    image_ = std::move(function);
    refreshEntries();
}

QString MenuCellModel::tintedImage(const QString& image, const QColor& color)
{
    if (image.isEmpty())
        return {};
    // HexArgb yields #aarrggbb; the # is cut, since it would start a URL fragment. Opaque red thus
    // adds /ffff0000 to the image's path.
    return image + QLatin1Char('/') + color.name(QColor::HexArgb).mid(1);
}

QJSValue MenuCellModel::callScript(const QJSValue& function, const QVariant& item) const
{
    QJSEngine* engine = qjsEngine(this);
    const QJSValue argument = engine ? engine->toScriptValue(item) : menuCellPlainScriptValue(item);
    return function.call({argument});
}

void MenuCellModel::setItemTitleScript(const QJSValue& function)
{
    // The script is stored before the wrapper is installed: installing refreshes the entries, a
    // reader may call the wrapper at once, and the wrapper reads titleScript_ at call time. The
    // other script setters keep this order.
    titleScript_ = function;
    if (!function.isCallable())
        return setItemTitle({});
    setItemTitle([this](const QVariant& item) { return callScript(titleScript_, item).toString(); });
}

void MenuCellModel::setIsUnsetScript(const QJSValue& function)
{
    unsetScript_ = function;
    if (!function.isCallable())
        return setIsUnset({});
    setIsUnset([this](const QVariant& item) { return callScript(unsetScript_, item).toBool(); });
}

void MenuCellModel::setIsDisabledScript(const QJSValue& function)
{
    disabledScript_ = function;
    if (!function.isCallable())
        return setIsDisabled({});
    setIsDisabled([this](const QVariant& item) { return callScript(disabledScript_, item).toBool(); });
}

void MenuCellModel::setItemHelpScript(const QJSValue& function)
{
    helpScript_ = function;
    if (!function.isCallable())
        return setItemHelp({});
    setItemHelp([this](const QVariant& item) {
        const QJSValue help = callScript(helpScript_, item);
        // Null and undefined are caught first, as toString would turn them into the visible words
        // null and undefined.
        return help.isNull() || help.isUndefined() ? QString() : help.toString();
    });
}

void MenuCellModel::setItemIconScript(const QJSValue& function)
{
    iconScript_ = function;
    if (!function.isCallable())
        return setItemIcon({});
    setItemIcon([this](const QVariant& item) {
        const QJSValue icon = callScript(iconScript_, item);
        return icon.isNull() || icon.isUndefined() ? QString() : icon.toString();
    });
}

void MenuCellModel::setItemImageScript(const QJSValue& function)
{
    imageScript_ = function;
    if (!function.isCallable())
        return setItemImage({});
    setItemImage([this](const QVariant& item) {
        const QJSValue image = callScript(imageScript_, item);
        return image.isNull() || image.isUndefined() ? QString() : image.toString();
    });
}

QColor MenuCellModel::cellTitleColor() const
{
    return cellTitleDimmed() ? Theme::textSecondary() : Theme::textPrimary();
}

QColor MenuCellModel::fill()
{
    return Theme::withOpacity(Theme::textPrimary(), 0.03);
}

QColor MenuCellModel::borderColor()
{
    return Theme::withOpacity(Theme::textPrimary(), 0.09);
}

MenuCellModel::Placeholder MenuCellModel::placeholder() const
{
    // Loading wins over the list, so items set meanwhile stay hidden behind the loading entry
    // until it ends.
    if (isLoading_)
        return Placeholder::loading;
    if (items_.isEmpty())
        return Placeholder::empty;
    return Placeholder::none;
}

QString MenuCellModel::titleOf(const QVariant& item) const
{
    return title_ ? title_(item) : item.toString();
}

void MenuCellModel::refreshEntries()
{
    // A reset with nothing in between makes views read the rows anew; the new label or function is
    // already stored. cellChanged follows because the cell uses the same functions as the rows.
    beginResetModel();
    endResetModel();
    emit entriesChanged();
    emit cellChanged();
}

bool MenuCellModel::choose(int row)
{
    // rowCount is 1 for a placeholder too, so row 0 passes the range check even with an empty
    // items_; the placeholder test must come before at(row).
    if (row < 0 || row >= rowCount() || placeholder() != Placeholder::none)
        return false;
    const QVariant& item = items_.at(row);
    if (disabled_ && disabled_(item))
        return false;
    if (icon_ && item == selection_) // a toggle that is already on is only turned off: no write
        return false;
    // The mirror changes before the write is announced, so a handler of selectionWritten reads the
    // new selection. For a button entry that is already selected, setSelection does nothing and
    // only the write signal goes out.
    setSelection(item);
    emit selectionWritten(item);
    return true;
}

void MenuCellModel::classBegin()
{
    if (QQmlEngine* engine = qmlEngine(this))
        TrackLayoutGlyphImageProvider::install(*engine);
}

int MenuCellModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return placeholder() == Placeholder::none ? static_cast<int>(items_.size()) : 1;
}

QVariant MenuCellModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Placeholder kind = placeholder();
    if (kind != Placeholder::none) {
        switch (role) {
        case TitleRole:
            return kind == Placeholder::loading ? loadingLabel_ : emptyLabel_;
        case IsPlaceholderRole:
            return true;
        case EnabledRole:
            return true; // a plain text entry; picking it does nothing
        case CheckedRole:
        case IsToggleRole:
            return false;
        case ImageRole:
            return QString();
        default:
            return QString();
        }
    }
    const QVariant& item = items_.at(index.row());
    switch (role) {
    case TitleRole:
        return titleOf(item);
    case CheckedRole:
        return item == selection_;
    case EnabledRole:
        return !(disabled_ && disabled_(item));
    case HelpRole:
        return help_ ? help_(item) : QString();
    case IconRole:
        return icon_ ? icon_(item) : QString();
    case ImageRole:
        return image_ ? image_(item) : QString();
    case IsPlaceholderRole:
        return false;
    case IsToggleRole:
        // Decided by whether an icon function is set, not by its result: an item with an empty
        // icon name is still a toggle, which matches the test in choose.
        return static_cast<bool>(icon_);
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuCellModel::roleNames() const
{
    return {
        {TitleRole, "title"},       {CheckedRole, "checked"}, {EnabledRole, "enabled"},
        {HelpRole, "help"},         {IconRole, "icon"},       {IsPlaceholderRole, "isPlaceholder"},
        {IsToggleRole, "isToggle"}, {ImageRole, "image"},
    };
}

} // namespace quenda::ui
