#pragma once

// The pickers' view models. Routes reach QML as maps {name, type ("bus", "out", "folder" or ""),
// mappedOutput}; an absent selection is an undefined value. Every model works its lists out
// again from its inputs on each change and writes nothing itself: a choice is a signal that the
// host writes through its binding. Main thread.

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/pickers/RoutePickerList.h>

#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda::pickers {

QVariantMap routeVariant(const RouteOutput& route);
std::optional<RouteOutput> routeOf(const QVariant& value); // none for anything but a map with a name
std::vector<RouteOutput> routesOf(const QVariantList& list);
QVariantList routesVariant(const std::vector<RouteOutput>& routes);

// The searchable single choice of a route, a template track or a track preset.
class RouteDestinationPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap optionTags READ optionTags WRITE setOptionTags NOTIFY inputsChanged)
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(Subject subject READ subject WRITE setSubject NOTIFY inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The host is still reading the routes it offers: the pop-over says so in place of its list.
    Q_PROPERTY(bool loadingRoutes READ loadingRoutes WRITE setLoadingRoutes NOTIFY listChanged)
    // Lines under "None": {kind: "heading" | "option", text, tag, marked, route}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY listChanged)
    Q_PROPERTY(bool noneMarked READ noneMarked NOTIFY inputsChanged)
    // Shown instead of the entries when there are none or while the routes load; empty while
    // there are.
    Q_PROPERTY(QString message READ message NOTIFY listChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY inputsChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY inputsChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY inputsChanged)
    Q_PROPERTY(QString buttonTag READ buttonTag NOTIFY inputsChanged)

public:
    enum Subject { Route, TemplateTrack, TrackPreset };
    Q_ENUM(Subject)

    explicit RouteDestinationPickerModel(QObject* parent = nullptr) : QObject(parent) {}

    QVariantList options() const { return routesVariant(index_.options()); }
    void setOptions(const QVariantList& options);
    QVariantMap optionTags() const;
    void setOptionTags(const QVariantMap& tags);
    QVariant selection() const;
    void setSelection(const QVariant& selection);
    Subject subject() const { return subject_; }
    void setSubject(Subject subject);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    bool loadingRoutes() const { return loadingRoutes_; }
    void setLoadingRoutes(bool loading);

    QVariantList entries() const;
    bool noneMarked() const { return !selection_.has_value(); }
    QString message() const;
    QString placeholder() const;
    bool hasSelection() const { return selection_.has_value(); }
    QString buttonText() const;
    QString buttonTag() const;

    // The value an entry's choice writes; undefined for "None" (index -1) or a heading.
    Q_INVOKABLE QVariant choiceAt(int entryIndex) const;

    // The keyboard's next line from `from` (-1 is "None") a step up (-1) or down (+1): headings
    // are passed over, "None" is above the first option, and the ends hold.
    Q_INVOKABLE int steppedIndex(int from, int step) const;

    // What the lines are made of, for tests and benchmarks.
    std::vector<RoutePickerEntry> lines() const;

signals:
    void inputsChanged();
    void queryChanged();
    void listChanged();

private:
    RoutePickerSubject subjectValue() const;

    RoutePickerIndex index_;
    RouteTags tags_;
    std::optional<RouteOutput> selection_;
    Subject subject_ = Route;
    QString query_;
    bool loadingRoutes_ = false;
};

// Template tracks ({name, kind: "audio" | "aux" | "vca"}) or presets ({name, folder?}) as the route
// picker's inputs, and a choice as the name to store.
class DestinationAdapterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY changed)
    Q_PROPERTY(QString storedName READ storedName WRITE setStoredName NOTIFY changed)
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QVariantMap optionTags READ optionTags NOTIFY changed)
    Q_PROPERTY(QVariant selection READ selection NOTIFY changed)

public:
    enum Kind { TemplateTracks, TrackPresets };
    Q_ENUM(Kind)

    explicit DestinationAdapterModel(QObject* parent = nullptr) : QObject(parent) {}

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    QVariantList items() const { return items_; }
    void setItems(const QVariantList& items);
    QString storedName() const { return storedName_; }
    void setStoredName(const QString& name);
    QVariantList options() const;
    QVariantMap optionTags() const;
    QVariant selection() const;

    Q_INVOKABLE static QString nameOf(const QVariant& choice);

signals:
    void changed();

private:
    struct Inputs;
    Inputs inputs() const;

    Kind kind_ = TemplateTracks;
    QVariantList items_;
    QString storedName_;
};

// Any number of routing folders by name.
class RoutingFolderPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList options READ options WRITE setOptions NOTIFY changed)
    Q_PROPERTY(QStringList selection READ selection WRITE setSelection NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QStringList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit RoutingFolderPickerModel(QObject* parent = nullptr) : QObject(parent) {}

    QStringList options() const { return options_; }
    void setOptions(const QStringList& options);
    QStringList selection() const { return selection_; }
    void setSelection(const QStringList& selection);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    QString summary() const;
    bool hasSelection() const { return !selection_.isEmpty(); }
    QStringList rows() const;
    QString message() const;

    Q_INVOKABLE bool isTicked(const QString& name) const { return selection_.contains(name); }
    // The selection that ticking or unticking the name writes.
    Q_INVOKABLE QStringList toggled(const QString& name) const;
    // The keyboard's next row from `from` (-1 is "None") a step up (-1) or down (+1); the ends hold.
    Q_INVOKABLE int steppedIndex(int from, int step) const;

signals:
    void changed();

private:
    QStringList options_;
    QStringList selection_;
    QString query_;
};

// Pro Tools' palette as the swatch picker shows it: the one cached in the user defaults, read at
// each call, else the built-in one. Without defaults, always the built-in one.
class ColourPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quint32 noneColour READ noneColour CONSTANT)
    Q_PROPERTY(quint32 defaultColour READ defaultColour CONSTANT)

public:
    explicit ColourPalette(QObject* parent = nullptr) : ColourPalette(nullptr, parent) {}
    ColourPalette(const sk::UserDefaults* defaults, QObject* parent)
        : QObject(parent), defaults_(defaults)
    {
    }

    static quint32 noneColour();
    static quint32 defaultColour();
    // Rows of {argb, cellName}.
    Q_INVOKABLE QVariantList rows() const;

private:
    const sk::UserDefaults* defaults_;
};

} // namespace quenda::pickers
