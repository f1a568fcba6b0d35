#pragma once

// The rectangles of named editor controls, in window (scene) coordinates, for the guided tour: a
// control carries the attached EditorControlFrame.name, and the window's EditorControlFrameMap
// holds what its controls last reported. The edit screen hands the map to the tour.

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <vector>

namespace ve {

// The names reporters and the tour share.
namespace EditorControlFrameName {
inline constexpr const char* lcd = "lcd";
inline constexpr const char* transport = "transport";
inline constexpr const char* trailing = "trailing";
inline constexpr const char* tempo = "tempo";
inline constexpr const char* grid = "grid";
inline constexpr const char* accessory = "accessory";
inline constexpr const char* trackHeaderName = "trackHeaderName";
inline constexpr const char* trackHeaderMuteSolo = "trackHeaderMuteSolo";
inline constexpr const char* trackHeaderVolume = "trackHeaderVolume";
} // namespace EditorControlFrameName

using EditorControlFrames = std::map<QString, QRectF>;

// The frames reported by one pass in view order, merged: of two reports of a name the later wins.
EditorControlFrames mergeControlFrames(EditorControlFrames accumulated, const EditorControlFrames& next);
// One reporter's contribution: its name and rectangle, nothing for an empty name.
EditorControlFrames controlFrameReport(const QString& name, const QRectF& rect);

// What the controls of one window report. A report replaces the reporter's earlier one; of
// reporters under the same name the one that reported last is shown; withdrawing brings back the
// one before.
class EditorControlFrameMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per window, from EditorControlFrames.of(window)")
    Q_PROPERTY(QVariantMap frames READ framesForQml NOTIFY framesChanged)

public:
    using QObject::QObject;

    // The window's map, made on first use and owned by the window.
    static EditorControlFrameMap* of(QQuickWindow* window);

    const EditorControlFrames& frames() const { return frames_; }
    QVariantMap framesForQml() const;

    // An empty name withdraws the reporter.
    void report(const QObject* reporter, const QString& name, const QRectF& rect);
    void withdraw(const QObject* reporter);

signals:
    void framesChanged();

private:
    struct Report {
        const QObject* reporter = nullptr;
        QRectF rect;
    };
    void publish();

    std::map<QString, std::vector<Report>> reports_; // by name, oldest report first
    EditorControlFrames frames_;
};

// `EditorControlFrame.name: "lcd"` on an item reports the item's rectangle under that name while
// the item is visible in a window; an empty name reports nothing.
class EditorControlFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached: EditorControlFrame.name")
    QML_ATTACHED(EditorControlFrame)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit EditorControlFrame(QObject* parent = nullptr);
    ~EditorControlFrame() override;

    static EditorControlFrame* qmlAttachedProperties(QObject* object);

    QString name() const { return name_; }
    void setName(const QString& name);

    // Reports now (also called on every frame of the window).
    void refresh();

signals:
    void nameChanged();

private:
    void attachToWindow(QQuickWindow* window);

    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection frameConnection_;
    QString name_;
    QString reportedName_;
    QRectF reportedRect_;
};

// For QML hosts: EditorControlFrames.of(Window.window).frames.
class EditorControlFramesAccess : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EditorControlFrames)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE ve::EditorControlFrameMap* of(QQuickWindow* window) const { return EditorControlFrameMap::of(window); }
};

} // namespace ve
