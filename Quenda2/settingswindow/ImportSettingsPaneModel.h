#pragma once

// The Import & Organize pane: the placement mode and its explanations and warnings, the
// track-presets folder with its scan, the category table, the Pro Tools, naming, normalisation
// and stereo-to-mono choices, and the toolbar action that rebuilds or restores the categories.
// Everything shown lives in the settings store; the pane keeps only the scan's result and the
// table's selection. Main thread.

#include <Quenda2/settingswindow/CategorySelection.h>
#include <Quenda2/settingswindow/ImportCategoryRows.h>
#include <Quenda2/settingswindow/TrackPresetScanner.h>

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace sk {
class UserDefaults;
}

namespace quenda {
class SessionRouteCatalogue;
class SettingsStore;
class TemplateLoader;
} // namespace quenda

namespace quenda::settingswindow {

class ImportSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(int modeIndex READ modeIndex WRITE setModeIndex NOTIFY changed)
    Q_PROPERTY(bool moveIntoMatchingFolders READ moveIntoMatchingFolders WRITE setMoveIntoMatchingFolders NOTIFY changed)
    Q_PROPERTY(QString modeFootnote READ modeFootnote NOTIFY changed)
    Q_PROPERTY(QString matchTemplateWarning READ matchTemplateWarning NOTIFY changed)
    Q_PROPERTY(QString presetsFolderName READ presetsFolderName NOTIFY changed)
    Q_PROPERTY(QString presetsFolderTooltip READ presetsFolderTooltip NOTIFY changed)
    Q_PROPERTY(bool showsPresetsFolderReset READ showsPresetsFolderReset NOTIFY changed)
    Q_PROPERTY(QString presetsFoundText READ presetsFoundText NOTIFY changed)
    Q_PROPERTY(QString noPresetsWarning READ noPresetsWarning NOTIFY changed)
    Q_PROPERTY(QString recallWarning READ recallWarning NOTIFY changed)
    Q_PROPERTY(ImportCategoryRows* rows READ rows CONSTANT)
    Q_PROPERTY(CategorySelection* selection READ selection CONSTANT)
    Q_PROPERTY(int destinationKind READ destinationKind NOTIFY changed) // 0 output, 1 template track, 2 track preset
    Q_PROPERTY(QVariantList templateTrackList READ templateTrackList NOTIFY changed)
    Q_PROPERTY(QVariantList trackPresetList READ trackPresetList NOTIFY changed)
    Q_PROPERTY(int tableHeight READ tableHeight NOTIFY changed)
    Q_PROPERTY(bool allStripSilence READ allStripSilence WRITE setAllStripSilence NOTIFY changed)
    Q_PROPERTY(QString captionSymbol READ captionSymbol NOTIFY changed)
    Q_PROPERTY(QString captionText READ captionText NOTIFY changed)
    Q_PROPERTY(QVariantList proToolsRows READ proToolsRows NOTIFY changed)
    Q_PROPERTY(QVariantList namingRows READ namingRows NOTIFY changed)
    Q_PROPERTY(QVariantList normalizationRows READ normalizationRows NOTIFY changed)
    Q_PROPERTY(QVariantList stereoRows READ stereoRows NOTIFY changed)
    Q_PROPERTY(bool normalizeEnabled READ normalizeEnabled WRITE setNormalizeEnabled NOTIFY changed)
    Q_PROPERTY(bool scalesWaveform READ scalesWaveform WRITE setScalesWaveform NOTIFY changed)
    Q_PROPERTY(QString targetDisplayText READ targetDisplayText NOTIFY changed)
    Q_PROPERTY(QString toolbarTitle READ toolbarTitle NOTIFY changed)
    Q_PROPERTY(QString toolbarTooltip READ toolbarTooltip NOTIFY changed)

public:
    static constexpr int rowHeight = 36;

    ImportSettingsPaneModel(SettingsStore& store, SessionRouteCatalogue& catalogue, TemplateLoader* loader,
                            sk::UserDefaults* defaults, QObject* parent = nullptr);

    // The store the category editors write to.
    SettingsStore& store() const { return store_; }

    int modeIndex() const;
    void setModeIndex(int index);
    bool moveIntoMatchingFolders() const;
    void setMoveIntoMatchingFolders(bool on);
    QString modeFootnote() const;
    QString matchTemplateWarning() const;
    QString presetsFolderName() const;
    QString presetsFolderTooltip() const;
    bool showsPresetsFolderReset() const;
    QString presetsFoundText() const;
    QString noPresetsWarning() const;
    QString recallWarning() const;
    ImportCategoryRows* rows() { return &rows_; }
    CategorySelection* selection() { return &selection_; }
    int destinationKind() const;
    QVariantList templateTrackList() const;
    QVariantList trackPresetList() const;
    int tableHeight() const;
    bool allStripSilence() const;
    void setAllStripSilence(bool on);
    QString captionSymbol() const;
    QString captionText() const;
    QVariantList proToolsRows() const;
    QVariantList namingRows() const;
    QVariantList normalizationRows() const;
    QVariantList stereoRows() const;
    bool normalizeEnabled() const;
    void setNormalizeEnabled(bool on);
    bool scalesWaveform() const;
    void setScalesWaveform(bool on);
    QString targetDisplayText() const;
    QString toolbarTitle() const;
    QString toolbarTooltip() const;

    // A choice row's pick, by its key.
    Q_INVOKABLE void setChoice(const QString& key, int index);
    // The target field's text, applied on every change; false when it sets nothing.
    Q_INVOKABLE bool commitTargetText(const QString& text);
    // A picked folder of track presets: remembered for the next panel and stored.
    Q_INVOKABLE void choosePresetsFolder(const QUrl& folder);
    Q_INVOKABLE void resetPresetsFolder();
    // Where the two panels open: the folder remembered for each (empty: the panel's own choice).
    Q_INVOKABLE QUrl presetsPanelFolder() const;
    Q_INVOKABLE QUrl templatePanelFolder() const;
    Q_INVOKABLE void rememberTemplateFolder(const QUrl& pickedFile);
    Q_INVOKABLE void runToolbarAction();

    Q_INVOKABLE void setName(const QString& id, const QString& name);
    Q_INVOKABLE void setColor(const QString& id, double argb);
    Q_INVOKABLE void setRouteValue(const QString& id, const QVariant& route);
    Q_INVOKABLE void setTemplateTrack(const QString& id, const QString& name);
    Q_INVOKABLE void setTrackPreset(const QString& id, const QString& name);
    // One row's switch: the whole selection when it holds the row and more, else the row alone.
    Q_INVOKABLE void setStripSilence(const QString& id, bool on, const QStringList& selection);
    Q_INVOKABLE void addCategory();
    Q_INVOKABLE bool canRemove(const QStringList& ids) const;
    // Nothing when that would remove every category; the removed ones leave the selection.
    Q_INVOKABLE void remove(const QStringList& ids);
    Q_INVOKABLE bool canMove(const QString& id, bool up) const;
    Q_INVOKABLE void move(const QString& id, bool up);

    TrackPresetScanner& scanner() { return scanner_; }
    // Whether a stored presets folder lies inside Pro Tools' presets root, compared by whole path
    // components ("Track Presets2" is not inside "Track Presets").
    static bool isInsidePresetsRoot(const std::string& folder);

signals:
    void changed();

private:
    void storeChanged();
    void refreshRouteOptions();

    SettingsStore& store_;
    SessionRouteCatalogue& catalogue_;
    TemplateLoader* loader_;
    sk::UserDefaults* defaults_;
    ImportCategoryRows rows_;
    CategorySelection selection_;
    TrackPresetScanner scanner_;
};

} // namespace quenda::settingswindow
