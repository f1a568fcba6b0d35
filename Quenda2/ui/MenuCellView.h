#pragma once

// A pop-up choice drawn as a flat rounded cell that shows the current choice and opens a menu of
// all choices. The choice itself belongs to the screen: the model only mirrors it and reports
// every pick through selectionWritten, which the screen writes back.

#include <QAbstractListModel>
#include <QColor>
#include <QJSValue>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::ui {

class MenuCellModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY entriesChanged)
    Q_PROPERTY(QString loadingLabel READ loadingLabel WRITE setLoadingLabel NOTIFY entriesChanged)
    Q_PROPERTY(QString emptyLabel READ emptyLabel WRITE setEmptyLabel NOTIFY entriesChanged)
    // The per-item functions as QML gives them (a JavaScript function taking the item); an
    // undefined value restores the default.
    Q_PROPERTY(QJSValue itemTitle READ itemTitleScript WRITE setItemTitleScript NOTIFY entriesChanged)
    Q_PROPERTY(QJSValue isUnset READ isUnsetScript WRITE setIsUnsetScript NOTIFY entriesChanged)
    Q_PROPERTY(QJSValue isDisabled READ isDisabledScript WRITE setIsDisabledScript NOTIFY entriesChanged)
    Q_PROPERTY(QJSValue itemHelp READ itemHelpScript WRITE setItemHelpScript NOTIFY entriesChanged)
    Q_PROPERTY(QJSValue itemIcon READ itemIconScript WRITE setItemIconScript NOTIFY entriesChanged)
    Q_PROPERTY(QJSValue itemImage READ itemImageScript WRITE setItemImageScript NOTIFY entriesChanged)
    // The cell.
    Q_PROPERTY(QString cellTitle READ cellTitle NOTIFY cellChanged)
    Q_PROPERTY(bool cellTitleDimmed READ cellTitleDimmed NOTIFY cellChanged)
    Q_PROPERTY(QString cellHelp READ cellHelp NOTIFY cellChanged)
    Q_PROPERTY(QString cellIcon READ cellIcon NOTIFY cellChanged)
    Q_PROPERTY(QString cellImage READ cellImage NOTIFY cellChanged)
    Q_PROPERTY(bool showsIcons READ showsIcons NOTIFY entriesChanged)
    Q_PROPERTY(QColor cellTitleColor READ cellTitleColor NOTIFY cellChanged)
    // The cell's fixed look.
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding CONSTANT)
    Q_PROPERTY(double verticalPadding READ verticalPadding CONSTANT)
    Q_PROPERTY(double cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(double imageScale READ imageScale CONSTANT)
    Q_PROPERTY(double borderWidth READ borderWidth CONSTANT)
    Q_PROPERTY(QColor fill READ fill CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderColor CONSTANT)
    Q_PROPERTY(QString chevronSymbol READ chevronSymbol CONSTANT)
    Q_PROPERTY(QString checkmarkSymbol READ checkmarkSymbol CONSTANT)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CheckedRole,
        EnabledRole,
        HelpRole,
        IconRole,
        IsPlaceholderRole, // the loading or empty entry, which chooses nothing
        IsToggleRole,      // entries with an image are toggles; the others are buttons
        ImageRole,
    };
    Q_ENUM(Role)

    using TitleFunction = std::function<QString(const QVariant&)>;
    using PredicateFunction = std::function<bool(const QVariant&)>;
    using OptionalTextFunction = std::function<QString(const QVariant&)>; // empty = none

    explicit MenuCellModel(QObject* parent = nullptr);

    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    QVariant selection() const { return selection_; }
    void setSelection(const QVariant& selection);
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    QString loadingLabel() const { return loadingLabel_; }
    void setLoadingLabel(const QString& label);
    QString emptyLabel() const { return emptyLabel_; }
    void setEmptyLabel(const QString& label);

    // Left unset, the title is the item's text form, nothing is unset or disabled, no item has
    // help and no image is shown.
    void setItemTitle(TitleFunction function);
    void setIsUnset(PredicateFunction function);
    void setIsDisabled(PredicateFunction function);
    void setItemHelp(OptionalTextFunction function);
    void setItemIcon(OptionalTextFunction function); // a symbol name per item; null = no images
    // An image in place of an item's symbol: the URL of a template image (empty = the symbol).
    // Template images are tinted by tintedImage, so they come from a provider that takes the
    // colour as the last path segment (see TrackLayoutGlyphImageProvider).
    void setItemImage(OptionalTextFunction function);

    QJSValue itemTitleScript() const { return titleScript_; }
    void setItemTitleScript(const QJSValue& function);
    QJSValue isUnsetScript() const { return unsetScript_; }
    void setIsUnsetScript(const QJSValue& function);
    QJSValue isDisabledScript() const { return disabledScript_; }
    void setIsDisabledScript(const QJSValue& function);
    QJSValue itemHelpScript() const { return helpScript_; }
    void setItemHelpScript(const QJSValue& function);
    QJSValue itemIconScript() const { return iconScript_; }
    void setItemIconScript(const QJSValue& function);
    QJSValue itemImageScript() const { return imageScript_; }
    void setItemImageScript(const QJSValue& function);

    QString cellTitle() const { return titleOf(selection_); }
    bool cellTitleDimmed() const { return unset_ && unset_(selection_); }
    QString cellHelp() const { return help_ ? help_(selection_) : QString(); }
    QString cellIcon() const { return icon_ ? icon_(selection_) : QString(); }
    QString cellImage() const { return image_ ? image_(selection_) : QString(); }
    bool showsIcons() const { return static_cast<bool>(icon_); }
    // The template image's source drawn in `color` (empty for no image).
    Q_INVOKABLE static QString tintedImage(const QString& image, const QColor& color);
    // Template images hold two pixels per point.
    static double imageScale() { return 2; }
    QColor cellTitleColor() const;

    // Picks the entry at row. Button entries write their item even when it is already the
    // selection; toggle entries write only when turned on; placeholder and disabled entries and
    // rows out of range write nothing. Returns whether a value was written.
    Q_INVOKABLE bool choose(int row);

    // Made by QML: gives the engine the providers of the template images menus show, before
    // any image of the cell loads. Qt 6.4 initialises a static QML plugin for the first engine
    // of a process only, so this is where every engine (application, gallery, tests) gets them.
    void classBegin() override;
    void componentComplete() override {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static double spacing() { return 6; }
    static double horizontalPadding() { return 8; }
    static double verticalPadding() { return 9; }
    static double cornerRadius() { return 8; }
    static double borderWidth() { return 1.5; }
    static QColor fill();
    static QColor borderColor();
    static QString chevronSymbol() { return QStringLiteral("chevron.up.chevron.down"); }
    static QString checkmarkSymbol() { return QStringLiteral("checkmark"); }

signals:
    void itemsChanged();
    void selectionChanged();
    void entriesChanged();
    void cellChanged();
    // Every pick that writes, including one that writes the current selection again.
    void selectionWritten(const QVariant& item);

private:
    enum class Placeholder { none, loading, empty };
    Placeholder placeholder() const;
    QString titleOf(const QVariant& item) const;
    void refreshEntries();
    QJSValue callScript(const QJSValue& function, const QVariant& item) const;

    QVariantList items_;
    QVariant selection_;
    bool isLoading_ = false;
    QString loadingLabel_;
    QString emptyLabel_;
    TitleFunction title_;
    PredicateFunction unset_;
    PredicateFunction disabled_;
    OptionalTextFunction help_;
    OptionalTextFunction icon_;
    OptionalTextFunction image_;
    QJSValue titleScript_;
    QJSValue unsetScript_;
    QJSValue disabledScript_;
    QJSValue helpScript_;
    QJSValue iconScript_;
    QJSValue imageScript_;
};

} // namespace quenda::ui
