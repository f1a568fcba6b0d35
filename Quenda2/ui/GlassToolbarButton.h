#pragma once

// A toolbar button with an icon only that its owner shows and hides through `isVisible`. Hidden,
// it keeps its place in the toolbar but is not drawn, is disabled, takes no clicks, shows no
// tooltip and is left out of the accessibility tree. The title is the button's spoken name.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class GlassToolbarButtonItemModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString help READ help WRITE setHelp NOTIFY changed)
    Q_PROPERTY(bool isVisible READ isVisible WRITE setIsVisible NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(bool isAccessible READ isAccessible NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)

public:
    explicit GlassToolbarButtonItemModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString help() const { return help_; }
    void setHelp(const QString& help);
    bool isVisible() const { return isVisible_; }
    void setIsVisible(bool isVisible);

    bool isEnabled() const { return isVisible_; }
    bool isShown() const { return isVisible_; }
    bool isAccessible() const { return isVisible_; }
    QString accessibleName() const { return title_; }
    // The tooltip of a shown button; a hidden one has none.
    QString toolTip() const { return isVisible_ ? help_ : QString(); }

signals:
    void changed();

private:
    QString title_;
    QString help_;
    bool isVisible_ = true;
};

} // namespace quenda::ui
