#pragma once
// The routing step as the screen binds it: the header's title, instruction, refresh button and
// status line, the warnings about destinations the session lacks, and one row per editor track
// with its category, planned stereo conversion, route or template choice and selection. A pick,
// a click or a category change on a row goes through here to the import screen's model. Main
// thread.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/importmodel/RoutingStepTexts.h>

#include <Quenda2/model/AutomationOutcome.h>

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ve {
class MultiTrackEngine;
}

namespace quenda::importscreen {

class ImportRoutingViewModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString instruction READ instruction NOTIFY changed)
    Q_PROPERTY(QString column READ column NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusComplete READ statusComplete NOTIFY changed)
    Q_PROPERTY(bool showsRefresh READ showsRefresh NOTIFY changed)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
    Q_PROPERTY(QString refreshTooltip READ refreshTooltip NOTIFY changed)
    Q_PROPERTY(QString rescanNotice READ rescanNotice NOTIFY changed)
    Q_PROPERTY(QString mismatchWarning READ mismatchWarning NOTIFY changed)
    Q_PROPERTY(QString mismatchTooltip READ mismatchTooltip NOTIFY changed)
    Q_PROPERTY(QString resumedWarning READ resumedWarning NOTIFY changed)
    Q_PROPERTY(QString resumedTooltip READ resumedTooltip NOTIFY changed)
    Q_PROPERTY(QString fallbackWarning READ fallbackWarning NOTIFY changed)
    Q_PROPERTY(QString unmatchedCategories READ unmatchedCategories NOTIFY changed)
    Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY changed)
    Q_PROPERTY(bool isLoadingRoutes READ isLoadingRoutes NOTIFY changed)
    // The route popover's options ({name, type, mappedOutput}), told only when they differ: every
    // row's picker takes them in. The template tracks ({name, kind}) and the track presets ({name,
    // folder}) the rows offer.
    Q_PROPERTY(QVariantList routeOptions READ routeOptions NOTIFY routeOptionsChanged)
    Q_PROPERTY(QVariantList templateTrackItems READ templateTrackItems NOTIFY changed)
    Q_PROPERTY(QVariantList trackPresetItems READ trackPresetItems NOTIFY changed)
    Q_PROPERTY(QStringList categoryNames READ categoryNames NOTIFY changed)
    Q_PROPERTY(QVariantList categoryColors READ categoryColors NOTIFY changed)
    // The row to bring back to the top of the view once the other layout is built, -1 for none.
    Q_PROPERTY(int rowToRestore READ rowToRestore NOTIFY changed)

public:
    enum Role {
        TrackIdRole = Qt::UserRole + 1,
        NameRole,
        CategoryNameRole,
        CategoryColorRole,
        ConversionLabelRole,
        ConversionTooltipRole,
        RouteRole,
        RouteTooltipRole,
        TemplateSelectionRole,
        IsSelectedRole,
        FallbackTooltipRole,
    };
    Q_ENUM(Role)

    using StereoPlan = std::pair<FakeToMono, StereoContentAction>;
    struct Services {
        std::function<std::vector<ve::Track>()> tracks;
        // The editor `tracks` reads, when it reads one: a reload then takes in only the tracks its
        // last change touched, instead of the whole list a batch of a load lands at a time.
        const ve::MultiTrackEngine* editor = nullptr;
        std::function<ImportDefaults()> settings;
        std::function<void(const QUuid&, const ve::TrackCategory&)> setTrackCategory;
        // What the stereo-content analysis found in a file and the conversion planned for it.
        std::function<StereoPlan(const sk::FileURL&)> stereoPlan;
        // The refresh button: re-reads the open session's I/O.
        std::function<void()> rescan;
        std::function<std::optional<std::string>()> rescanNotice;
    };

    // `model` must outlive the view model.
    ImportRoutingViewModel(ProToolsImportSessionViewModel& model, Services services, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString kind() const;
    QString title() const;
    QString instruction() const;
    QString column() const;
    QString statusText() const;
    bool statusComplete() const;
    bool showsRefresh() const;
    bool refreshEnabled() const;
    QString refreshTooltip() const;
    QString rescanNotice() const;
    QString mismatchWarning() const;
    QString mismatchTooltip() const;
    QString resumedWarning() const;
    QString resumedTooltip() const;
    QString fallbackWarning() const;
    QString unmatchedCategories() const;
    QString sourceNote() const;
    bool isLoadingRoutes() const;
    QVariantList routeOptions() const;
    QVariantList templateTrackItems() const;
    QVariantList trackPresetItems() const;
    QStringList categoryNames() const;
    QVariantList categoryColors() const;

    int rowToRestore() const;
    // The editor's tracks as the rows last took them in (reload()).
    const std::vector<ve::Track>& tracks() const { return tracks_; }

    // The row of a track id (as the rows give it), -1 for none.
    Q_INVOKABLE int rowOf(const QString& trackId) const;
    // The editor's tracks changed: the rows follow.
    Q_INVOKABLE void reload();
    // A click on a row: Shift spans a range, Ctrl toggles, a plain click replaces.
    Q_INVOKABLE void click(int row, int modifiers);
    // A route from the popover (undefined for None), a template track or preset name ("" for
    // None), a category from the row's menu: each applies to the selection when the row is one of
    // several selected, else to the row alone.
    Q_INVOKABLE void pickRoute(int row, const QVariant& route);
    Q_INVOKABLE void chooseTemplateDestination(int row, const QString& name);
    Q_INVOKABLE void changeCategory(int row, int categoryIndex);
    Q_INVOKABLE void refresh();
    // The row's destination picker came open.
    Q_INVOKABLE void notePickerOpened(int row);
    // The window changed between the two-column and the one-column layout: the first selected
    // row, else the first row, is the one the new layout's list brings into view.
    Q_INVOKABLE void rememberRowToRestore();
    // The page came on screen afresh: no row is waiting to be brought back.
    void forgetRowToRestore() { rowToRestore_.reset(); }

    static std::string conversionLabel(FakeToMono verdict, StereoContentAction action);
    static std::string conversionTooltip(FakeToMono verdict, StereoContentAction action);

signals:
    void changed();
    void routeOptionsChanged();
    // The user opened a row's destination picker / picked a destination for a row (a route, a
    // template track or a track preset); the guided tour counts both.
    void routePickerOpened();
    void outputPicked();

private:
    bool reloadFromEditor();
    void modelChanged();
    const RoutingStepTexts::StatusLine& currentStatusLine() const;
    std::vector<QUuid> orderedIDs() const;
    // Whether the row was one to apply to.
    bool applyToTargets(int row, const std::function<void()>& toSelection,
                        const std::function<void(const QUuid&)>& toRow);

    ProToolsImportSessionViewModel& model_;
    Services services_;
    std::vector<ve::Track> tracks_;
    std::optional<std::int64_t> editorRevision_; // the editor's revision `tracks_` was read at
    std::optional<QUuid> rowToRestore_;
    // The popover's options, made once per change: every card reads them.
    mutable std::optional<QVariantList> routeOptions_;
    mutable std::optional<RoutingStepTexts::StatusLine> statusLine_;
};

} // namespace quenda::importscreen
