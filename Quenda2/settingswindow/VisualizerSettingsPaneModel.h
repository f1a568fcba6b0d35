/*
 * Declares the QML-facing model whose values live in a shared defaults store, with a single
 * signal, changed, announcing every property but the constant spacingTitles.
 */
#pragma once

// The Visualizer pane: the timeline editor's defaults, each a stored value under the settings
// prefix, and the output that plays previews among the sound server's outputs.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sk {
class UserDefaults;
}

namespace quenda {
class AudioOutputDevices;
}

namespace quenda::settingswindow {

class VisualizerSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(int detailIndex READ detailIndex WRITE setDetailIndex NOTIFY changed)
    Q_PROPERTY(int gridModeIndex READ gridModeIndex WRITE setGridModeIndex NOTIFY changed)
    Q_PROPERTY(QStringList spacingTitles READ spacingTitles CONSTANT)
    Q_PROPERTY(int spacingIndex READ spacingIndex WRITE setSpacingIndex NOTIFY changed)
    Q_PROPERTY(bool snapEnabled READ snapEnabled WRITE setSnapEnabled NOTIFY changed)
    Q_PROPERTY(bool autoDetectBPM READ autoDetectBPM WRITE setAutoDetectBPM NOTIFY changed)
    Q_PROPERTY(bool linkedBPM READ linkedBPM WRITE setLinkedBPM NOTIFY changed)
    // Per entry: title, symbol, uid.
    Q_PROPERTY(QVariantList outputs READ outputs NOTIFY changed)
    Q_PROPERTY(int outputIndex READ outputIndex NOTIFY changed)

public:
    // `defaults` must outlive the model; without `devices` the list has no device rows of its own.
    VisualizerSettingsPaneModel(sk::UserDefaults& defaults, AudioOutputDevices* devices, QObject* parent = nullptr);

    // 0 is detailed, 1 simplified; gridModeIndex likewise has 0 for bpm and 1 for seconds.
    int detailIndex() const;
    void setDetailIndex(int index);
    int gridModeIndex() const;
    void setGridModeIndex(int index);
    QStringList spacingTitles() const;
    // -1 when the stored seconds match no entry of spacingTitles.
    int spacingIndex() const;
    void setSpacingIndex(int index);
    bool snapEnabled() const;
    void setSnapEnabled(bool on);
    bool autoDetectBPM() const;
    void setAutoDetectBPM(bool on);
    bool linkedBPM() const;
    void setLinkedBPM(bool on);
    QVariantList outputs() const;
    int outputIndex() const;
    // outputIndex has no WRITE, so the page picks a row through this call; an index outside
    // outputs is ignored.
    Q_INVOKABLE void chooseOutput(int index);

signals:
    void changed();

private:
    // `fallback` is returned only while the key has no value.
    bool flag(const char* key, bool fallback) const;
    void setFlag(const char* key, bool on);

    sk::UserDefaults& defaults_;
    // Becomes null when the device list is destroyed, which outputs checks before reading it.
    QPointer<AudioOutputDevices> devices_;
};

} // namespace quenda::settingswindow
