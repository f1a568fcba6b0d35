#pragma once

// The row at the foot of the prints list that starts a new custom print, with the info button
// beside its title that opens the note on the global print shortcuts.

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

namespace quenda::exportscreens {

class CreateCustomPrintRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString infoSymbolName READ infoSymbolName CONSTANT)
    Q_PROPERTY(QString infoHelp READ infoHelp CONSTANT)
    Q_PROPERTY(bool isHover READ isHover WRITE setHover NOTIFY changed)
    Q_PROPERTY(bool showsShortcutsNote READ showsShortcutsNote WRITE setShowsShortcutsNote NOTIFY changed)
    Q_PROPERTY(double labelEnd READ labelEnd WRITE setLabelEnd NOTIFY changed)
    Q_PROPERTY(double infoButtonX READ infoButtonX NOTIFY changed)
    Q_PROPERTY(double infoButtonOpacity READ infoButtonOpacity NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QColor infoColor READ infoColor NOTIFY changed)
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor CONSTANT)

public:
    explicit CreateCustomPrintRowModel(QObject* parent = nullptr);

    static QString title() { return QStringLiteral("Create Custom Print"); }
    static QString symbolName() { return QStringLiteral("plus.circle"); }
    static QString infoSymbolName() { return QStringLiteral("info.circle"); }
    static QString infoHelp() { return QStringLiteral("Global print shortcuts"); }

    bool isHover() const { return isHover_; }
    void setHover(bool hover);
    bool showsShortcutsNote() const { return showsShortcutsNote_; }
    void setShowsShortcutsNote(bool shows);
    // The right edge of the title, measured in the row; several reports in one pass keep the largest.
    double labelEnd() const { return labelEnd_; }
    void setLabelEnd(double end);
    // Where the info button sits: 5 pt after the title; hidden until the title was measured.
    double infoButtonX() const { return labelEnd_ + 5; }
    double infoButtonOpacity() const { return labelEnd_ > 0 ? 1.0 : 0.0; }
    QColor titleColor() const;
    QColor infoColor() const;
    QColor fillColor() const;
    static QColor outlineColor();

    // The info button's hit area (the model serves as its mask): the circle inside its 20 × 20 pt frame.
    Q_INVOKABLE bool contains(const QPointF& point) const;
    static constexpr double infoButtonSize = 20;

    Q_INVOKABLE void toggleShortcutsNote() { setShowsShortcutsNote(!showsShortcutsNote_); }
    // The button's action.
    Q_INVOKABLE void create();

    // The largest of several reports of one layout pass (none: 0).
    static double combinedReports(std::initializer_list<double> reports);

Q_SIGNALS:
    void changed();
    void createRequested();

private:
    bool isHover_ = false;
    bool showsShortcutsNote_ = false;
    double labelEnd_ = 0;
};

} // namespace quenda::exportscreens
