#pragma once

// One setting as a row: its title on the leading side and a pop-up button with the choices on
// the trailing side. The chosen value belongs to the screen; the model mirrors it and reports
// every pick through selectedItemWritten.

#include <QAbstractListModel>
#include <QFont>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::ui {

// The window's width class as the screens derive it from the window's width.
class LayoutWidth : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enumeration only")

public:
    enum Value { Regular, Compact, Narrow };
    Q_ENUM(Value)
};

// Sizes the pop-up button for the width class: compact rows cap it at 240 points and let long
// entry texts truncate inside it; regular rows give it the width its content needs.
struct PopUpWidth {
    static constexpr double compactMaximumWidth = 240;

    bool isCompact = false;

    // The button's width given its ideal (content) width and the width left to it.
    double width(double idealWidth, double availableWidth) const;
};

class VPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariant selectedItem READ selectedItem WRITE setSelectedItem NOTIFY selectedItemChanged)
    Q_PROPERTY(QJSValue itemTitle READ itemTitleScript WRITE setItemTitleScript NOTIFY itemsChanged)
    Q_PROPERTY(int layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged) // a LayoutWidth value
    Q_PROPERTY(bool isCompact READ isCompact NOTIFY layoutWidthChanged)
    // The row of the chosen value; -1 while it is not among the items.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedIndexChanged)
    Q_PROPERTY(double minimumSpacing READ minimumSpacing CONSTANT)
    // The pop-up's entries are measured in this font; its ideal width fits the widest entry.
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY itemsChanged)
    Q_PROPERTY(double widestTitleWidth READ widestTitleWidth NOTIFY itemsChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, SelectedRole };
    Q_ENUM(Role)

    using TitleFunction = std::function<QString(const QVariant&)>;

    explicit VPickerModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    QVariant selectedItem() const { return selected_; }
    void setSelectedItem(const QVariant& item);
    // Left unset, a value's title is its text form.
    void setItemTitle(TitleFunction function);
    QJSValue itemTitleScript() const { return titleScript_; }
    void setItemTitleScript(const QJSValue& function);
    int layoutWidth() const { return layoutWidth_; }
    // A value that names no width class is taken as regular.
    void setLayoutWidth(int value);

    bool isCompact() const { return layoutWidth_ != LayoutWidth::Regular; }
    int selectedIndex() const;
    QString selectedTitle() const;
    static double minimumSpacing() { return 12; }
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    double widestTitleWidth() const;

    // The row's layout: the pop-up claims its width first (the title gives way and truncates),
    // separated from the title by at least minimumSpacing.
    Q_INVOKABLE double popUpWidth(double popUpIdealWidth, double rowWidth) const;
    Q_INVOKABLE double titleWidth(double titleIdealWidth, double popUpIdealWidth, double rowWidth) const;

    // Picks the entry at row and writes its value; out of range writes nothing.
    Q_INVOKABLE bool choose(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void titleChanged();
    void itemsChanged();
    void selectedItemChanged();
    void selectedIndexChanged();
    void layoutWidthChanged();
    void selectedItemWritten(const QVariant& item);

private:
    QString titleOf(const QVariant& item) const;

    QString title_;
    QVariantList items_;
    QVariant selected_;
    TitleFunction itemTitle_;
    QJSValue titleScript_;
    int layoutWidth_ = LayoutWidth::Regular;
    QFont font_;
};

} // namespace quenda::ui
