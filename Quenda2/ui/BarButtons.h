#pragma once

// The small pieces the bars share: the square icon button (back, home) and the bar-height
// preferences through which a screen learns the heights of its bottom bar
// (BottomBarHeightKey) and of its top navigation bar (NavigationBarHeightKey). Main thread only.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace quenda::ui {

// The icon button of the bars: a symbol, a spoken name, and a tooltip that falls back to the
// name when the button has no help text of its own.
class BarIconButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString systemImage READ systemImage WRITE setSystemImage NOTIFY systemImageChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Absent (undefined in QML) unless set; the tooltip is then the name.
    Q_PROPERTY(QString help READ help WRITE setHelp RESET resetHelp NOTIFY helpChanged)
    Q_PROPERTY(bool hasHelp READ hasHelp NOTIFY helpChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY tooltipChanged)
    Q_PROPERTY(QString accessibleName READ name NOTIFY nameChanged)
    // The symbol's frame, in points.
    Q_PROPERTY(qreal iconSize READ iconSize CONSTANT)
public:
    explicit BarIconButtonModel(QObject* parent = nullptr);

    QString systemImage() const { return systemImage_; }
    QString name() const { return name_; }
    QString help() const { return help_.value_or(QString()); }
    bool hasHelp() const { return help_.has_value(); }
    QString tooltip() const;
    static qreal iconSize() { return 16; }

    void setSystemImage(const QString& systemImage);
    void setName(const QString& name);
    void setHelp(const QString& help);
    void resetHelp();

    static QString tooltipFor(const QString& name, const std::optional<QString>& help);

signals:
    void systemImageChanged();
    void nameChanged();
    void helpChanged();
    void tooltipChanged();

private:
    void setHelpValue(std::optional<QString> help);

    QString systemImage_;
    QString name_;
    std::optional<QString> help_;
};

// A height preference (BottomBarHeightKey, NavigationBarHeightKey): every publisher reports the
// height it measured, and the screen reads the combination, which starts at 0 and keeps the
// larger value; a value that does not compare (NaN) leaves the current one. A publisher that is
// destroyed takes its report with it.
class BarHeightPreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
public:
    static constexpr qreal defaultValue = 0;

    explicit BarHeightPreference(QObject* parent = nullptr);

    qreal value() const { return value_; }

    // Reports (or replaces) `publisher`'s height.
    Q_INVOKABLE void report(QObject* publisher, qreal height);
    Q_INVOKABLE void withdraw(QObject* publisher);

    static qreal combine(qreal current, qreal next);

signals:
    void valueChanged();

private:
    struct Report {
        const QObject* publisher; // identity only: never dereferenced
        qreal height;
    };
    void recompute();

    std::vector<Report> reports_;
    qreal value_ = defaultValue;
};

} // namespace quenda::ui
