#pragma once

// The rows of one section of the prints list: every text, flag and choice a row shows, computed
// here from the print and what the list knows around it, so that the row's QML only lays out.

#include <Quenda2/export/PrintRowPreview.h>
#include <Quenda2/export/PrintRowTracks.h>
#include <Quenda2/export/PrintsListColumns.h>
#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/model/RouteOutput.h>

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenda::exportscreens {

// What the list knows around one print when it builds its row.
struct PrintsListRowContext {
    bool isSelected = false;
    std::int64_t selectedCount = 0;
    std::vector<RouteOutput> routes{};
    bool routesLoading = false;
    std::optional<std::string> mixSourceWarning{};
    bool isOnboardingFocus = false;
    std::optional<std::int64_t> heardTrackCount{};
    std::string projectAudioFormat{};
    std::optional<RouteOutput> projectMixSource{};
    bool isJustCreated = false;
    std::int64_t position = 0; // in its section, from 0
    // The list's preview as this row sees it, and the row's two panels.
    PrintRowPreviewState preview{};
    bool isTracksExpanded = false;
    bool showWaveformPanel = false;
};

// How the range cell is drawn.
enum class PrintRangeStyle { wholeSession, time, markers };

struct PrintsListRow {
    QUuid id{};
    QString displayName;
    QString storedName;
    bool isSelected = false;
    bool isOddPosition = false;
    bool isJustCreated = false;
    bool isOnboardingFocus = false;
    bool isFavorite = false;
    bool isFullMix = false;
    bool isMute = false;
    bool individualFiles = false;
    bool isSetSoloExport = true;
    QString checkboxGlyph;
    QString modeLetter;
    QColor modeBadgeColor;
    QColor modeLetterColor;
    QString modeHelp;
    QString modeAccessibleLabel;
    QString modeAccessibleHint;
    QString formatWords;
    QString formatHelp;        // while the format words show
    QString formatHelpCompact; // the words, ". " and the hint, while they are hidden
    QString formatAccessibleLabel;
    QString formatAccessibleHint;
    QString audioFormatText;
    QString audioFormatHelp;
    QString rangeText;
    QString rangeHelp;
    PrintRangeStyle rangeStyle = PrintRangeStyle::wholeSession;
    QString trackCountText;
    bool hasTracks = false; // the tracks pill opens the panel only when there are tracks
    QVariantList trackGroups;
    bool isTracksExpanded = false;
    QString accessibleLabel;
    bool showsFavoriteItem = false;
    QString favoriteItemTitle;
    QString favoriteItemSymbol;
    QString deleteMenuTitle;
    std::int64_t deleteCount = 1;
    QString deleteQuestion;
    QString deleteButtonTitle;
    bool routesLoading = false;
    QString mixSourceWarning;
    QString mixSourceHelp;
    QString mixSourceLabel;
    // The menu's choices (none: the empty option), their labels, their help and the current one.
    std::vector<std::optional<RouteOutput>> mixSourceOptions{};
    QStringList mixSourceOptionLabels;
    QStringList mixSourceOptionHelps;
    int mixSourceSelectedIndex = -1;
    // The wide menu's help per option: the no-bus text for the empty option, none for a route.
    QStringList mixSourceMenuHelps;
    int mixSourceEmptyIndex = -1;
    bool showsNoRoutesEntry = false;
    bool isPreviewActive = false;
    bool previewShowsSpinner = false;
    QString previewSymbol;
    QString previewHelp;
    bool showWaveformPanel = false;

    bool operator==(const PrintsListRow&) const = default;
};

// The texts of the row and their rules.
namespace printrow {
// The glyph of the selection checkbox: filled and ticked when selected, an empty box otherwise.
QString checkboxGlyph(bool selected);
inline constexpr const char* noBusText =
    "No bus in Pro Tools' I/O Setup is mapped to an output. Pick a mix source, or prints without one are skipped.";
// No tracks, no categories and solo: the whole session is printed.
bool isFullMix(const Print& print);
QString trackCountText(const Print& print, std::optional<std::int64_t> heardTrackCount);
// "MP3", or the file type, the kilohertz and the bit depth ("WAV: 48k24b"), joined with ", ".
QString audioFormatSummary(const std::vector<MultipleAudioFormat>& formats);
// The options of the mix-source menu (none: the empty option).
std::vector<std::optional<RouteOutput>> mixSourceOptions(const Print& print, const std::vector<RouteOutput>& routes,
                                                         const std::optional<RouteOutput>& projectMixSource);
// What choosing `option` reports: the empty option when it is the fallback the print follows anyway.
std::optional<RouteOutput> mixSourceChoice(const Print& print, const std::optional<RouteOutput>& option,
                                           const std::optional<RouteOutput>& projectMixSource);
} // namespace printrow

PrintsListRow makePrintsListRow(const Print& print, const PrintsListRowContext& context);

class PrintsListRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to the prints list's model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PrintIdRole = Qt::UserRole + 1,
        DisplayNameRole,
        StoredNameRole,
        IsSelectedRole,
        IsOddPositionRole,
        IsJustCreatedRole,
        IsOnboardingFocusRole,
        IsFavoriteRole,
        IsFullMixRole,
        IsMuteRole,
        IndividualFilesRole,
        IsSetSoloExportRole,
        CheckboxGlyphRole,
        ModeLetterRole,
        ModeBadgeColorRole,
        ModeLetterColorRole,
        ModeHelpRole,
        ModeAccessibleLabelRole,
        ModeAccessibleHintRole,
        FormatWordsRole,
        FormatHelpRole,
        FormatHelpCompactRole,
        FormatAccessibleLabelRole,
        FormatAccessibleHintRole,
        AudioFormatTextRole,
        AudioFormatHelpRole,
        RangeTextRole,
        RangeHelpRole,
        RangeIsWholeSessionRole,
        RangeIsTimeRole,
        TrackCountTextRole,
        HasTracksRole,
        TrackGroupsRole,
        IsTracksExpandedRole,
        AccessibleLabelRole,
        ShowsFavoriteItemRole,
        FavoriteItemTitleRole,
        FavoriteItemSymbolRole,
        DeleteMenuTitleRole,
        DeleteCountRole,
        DeleteQuestionRole,
        DeleteButtonTitleRole,
        RoutesLoadingRole,
        MixSourceWarningRole,
        MixSourceHelpRole,
        MixSourceLabelRole,
        MixSourceOptionLabelsRole,
        MixSourceOptionHelpsRole,
        MixSourceSelectedIndexRole,
        ShowsNoRoutesEntryRole,
        MixSourceMenuHelpsRole,
        MixSourceEmptyIndexRole,
        IsPreviewActiveRole,
        PreviewShowsSpinnerRole,
        PreviewSymbolRole,
        PreviewHelpRole,
        ShowWaveformPanelRole,
    };
    Q_ENUM(Role)

    explicit PrintsListRows(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<PrintsListRow>& rows() const { return rows_; }
    const PrintsListRow* row(const QUuid& id) const;
    // The same prints in the same order change only the rows that differ; anything else resets.
    void setRows(std::vector<PrintsListRow> rows);
    // How many times setRows reset the whole model (a measure for tests).
    int resetCount() const { return resetCount_; }

Q_SIGNALS:
    void countChanged();

private:
    std::vector<PrintsListRow> rows_;
    int resetCount_ = 0;
};

} // namespace quenda::exportscreens
