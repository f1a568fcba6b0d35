/*
 * Turns prints into rows of finished texts, colours and flags and serves them to a Qt view.
 * makePrintsListRow() derives a row from a print and a context with the selection, routes and
 * preview state, leaving the larger columns to helpers that write into the same row. The list
 * model does no formatting: data() hands out stored fields by role, and setRows() compares the new
 * rows with the old ones to choose between a reset and single updates. A row is a snapshot, so a
 * changed print or context shows up once new rows have been built and set.
 */
#include <Quenda2/export/PrintsListRows.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

QString prowText(const std::string& text)
{
    return QString::fromStdString(text);
}

// Without a default case the compiler can warn when a format is added but not handled here; a
// value outside the enumeration falls through to an empty text.
QString prowFileType(AudioFormat format)
{
    switch (format) {
    case AudioFormat::aiff:
        return QStringLiteral("AIFF");
    case AudioFormat::wav:
        return QStringLiteral("WAV");
    case AudioFormat::mp3:
        return QStringLiteral("MP3");
    }
    return {};
}

// Two absent sources count as equal, and an absent one never equals a present one. The values are
// compared only when both exist, so neither optional is read while empty.
bool prowSameOption(const std::optional<RouteOutput>& a, const std::optional<RouteOutput>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// An absent source is a real menu entry, not an error, and so has a label of its own.
QString prowOptionLabel(const std::optional<RouteOutput>& option)
{
    return option ? prowText(RouteOutput::cleanedName(option->name)) : QStringLiteral("No mapped output");
}

} // namespace

namespace printrow {

QString checkboxGlyph(bool selected)
{
    const QString name = selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
    // The empty box is drawn from its code point until the symbol table names it.
    const char32_t codePoint = ui::SymbolTable::codePoint(name).value_or(selected ? 0xe834 : 0xe835);
    // Converted from UCS-4 because a code point above 0xFFFF would need two QChars, which this
    // call takes care of.
    return QString::fromUcs4(&codePoint, 1);
}

// With no tracks and no categories there is nothing to solo, so the whole session is heard. The
// mode counts: the same empty print in mute mode is not a full mix.
bool isFullMix(const Print& print)
{
    return print.tracks.empty() && print.categories.empty() && print.mode == Mode::solo;
}

// A heard count from the caller wins; otherwise the print's own tracks are counted without
// folders. A folder with two tracks in it gives "2 tracks", a single track "1 track" and a mute
// print without tracks "0 tracks". A full mix has an empty track list, so it is answered first to
// avoid a count of 0.
QString trackCountText(const Print& print, std::optional<std::int64_t> heardTrackCount)
{
    if (isFullMix(print)) {
        return QStringLiteral("All tracks");
    }
    const std::int64_t count = heardTrackCount.value_or(
        static_cast<std::int64_t>(ProToolsNameMatching::withoutFolders(print.tracks).size()));
    return QString::number(count) + (count == 1 ? QStringLiteral(" track") : QStringLiteral(" tracks"));
}

// Joins one item per format, such as "WAV: 48k24b, MP3" for 48000 Hz at 24 bits and an MP3. An MP3
// is named without its rate and depth, and an empty list gives an empty text.
QString audioFormatSummary(const std::vector<MultipleAudioFormat>& formats)
{
    QStringList items;
    for (const MultipleAudioFormat& format : formats) {
        if (format.audioFormat == AudioFormat::mp3) {
            items << QStringLiteral("MP3");
            continue;
        }
        // Whole kilohertz are written without decimals and other rates with one, so 96000 becomes
        // "96" and 44100 becomes "44.1".
        const QString kiloHertz = format.sampleRate % 1000 == 0
                                      ? QString::number(format.sampleRate / 1000)
                                      : QString::number(static_cast<double>(format.sampleRate) / 1000.0, 'f', 1);
        items << prowFileType(format.audioFormat) + QStringLiteral(": ") + kiloHertz + QStringLiteral("k")
                     + QString::number(format.bitDepth) + QStringLiteral("b");
    }
    return items.join(QStringLiteral(", "));
}

// The fallback is the source in effect when the print has no route of its own: the inherited one,
// or else the project's. It is offered even when the session's routes lack it. A route set on the
// print itself is not added in that way, so when the session lacks it setMixSourceMenu() finds no
// entry to mark as chosen.
std::vector<std::optional<RouteOutput>> mixSourceOptions(const Print& print, const std::vector<RouteOutput>& routes,
                                                         const std::optional<RouteOutput>& projectMixSource)
{
    const std::optional<RouteOutput> fallback = print.inheritedSource ? print.inheritedSource : projectMixSource;
    std::vector<std::optional<RouteOutput>> result;
    // The empty option appears just when no source is known at all; once there is a fallback or a
    // route of the print's own, the menu holds real outputs alone.
    if (!fallback && !print.routeOutput) {
        result.emplace_back(std::nullopt);
    }
    // Put in front and only if missing, so it is not listed twice: routes A and B with fallback C
    // give C, A, B, while fallback A gives A, B.
    if (fallback && std::find(routes.begin(), routes.end(), *fallback) == routes.end()) {
        result.emplace_back(*fallback);
    }
    for (const RouteOutput& route : routes) {
        result.emplace_back(route);
    }
    return result;
}

// Translates a menu option into the value to store on the print. Picking the fallback is stored as
// no route at all, so the print goes on following its inherited or project source when that
// changes. Any other option is returned as it is, and the empty option likewise means no route.
// The fallback has to be worked out as in mixSourceOptions(), or an entry would be stored as
// something other than what the menu showed.
std::optional<RouteOutput> mixSourceChoice(const Print& print, const std::optional<RouteOutput>& option,
                                           const std::optional<RouteOutput>& projectMixSource)
{
    const std::optional<RouteOutput> fallback = print.inheritedSource ? print.inheritedSource : projectMixSource;
    if (option && fallback && *option == *fallback) {
        return std::nullopt;
    }
    return option;
}

} // namespace printrow

namespace {

// The mode badge: its letter, colours, help and accessible texts, for full mix, mute or solo.
void setModeBadge(PrintsListRow& row)
{
    // Black lettering at 82 % on white at 85 % (full mix), the system yellow (solo) or orange (mute).
    row.modeLetterColor = QColor::fromRgbF(0, 0, 0, 0.82f);
    // The tests here and below take full mix before mute. isFullMix() demands solo mode, so the
    // two flags are never set together for a row made by makePrintsListRow().
    row.modeBadgeColor = row.isFullMix ? QColor::fromRgbF(1, 1, 1, 0.85f)
                         : row.isMute  ? QColor(0xFF, 0x9F, 0x0A)
                                       : ui::Theme::systemYellow();
    if (row.isFullMix) {
        // A full mix sets no accessible hint and its help mentions no click, unlike the two modes
        // below, which can be switched into each other.
        row.modeLetter = QStringLiteral("F");
        row.modeHelp = QStringLiteral("Full mix — nothing soloed or muted, the whole session is printed.");
        row.modeAccessibleLabel = QStringLiteral("Full mix");
    } else if (row.isMute) {
        row.modeLetter = QStringLiteral("M");
        row.modeHelp = QStringLiteral("Mute — silences every other track while bouncing. Click to switch to Solo.");
        row.modeAccessibleLabel = QStringLiteral("Mute mode");
        row.modeAccessibleHint = QStringLiteral("Switches between Solo and Mute");
    } else {
        row.modeLetter = QStringLiteral("S");
        row.modeHelp = QStringLiteral("Solo — isolates these tracks while bouncing. Click to switch to Mute.");
        row.modeAccessibleLabel = QStringLiteral("Solo mode");
        row.modeAccessibleHint = QStringLiteral("Switches between Solo and Mute");
    }
}

// The format words (channels, one file or one per track) and the audio formats column.
void setFormatColumns(PrintsListRow& row, const Print& print, const PrintsListRowContext& context)
{
    // Reads isMute and individualFiles from the row, so the caller must have set them before. Any
    // channel setting other than stereo is shown as mono.
    row.formatWords = (print.format.channel == Channel::stereo ? QStringLiteral("Stereo") : QStringLiteral("Mono"))
                      + QStringLiteral(" · ")
                      + (row.individualFiles ? QStringLiteral("Individual files") : QStringLiteral("Single file"));
    // Mute is tested first, so its explanation appears whatever the individual files flag says.
    const QString hint =
        row.isMute ? QStringLiteral("Mute prints always render one summed file — there is nothing to split per track")
        : row.individualFiles
            ? QStringLiteral("Individual files — one per track. Click to sum into a single file.")
            : QStringLiteral("Single file — tracks summed together. Click to render one file per track.");
    row.formatHelp = hint;
    // The compact help begins with the format words, so that it still tells the current setting
    // where the words themselves are not shown.
    row.formatHelpCompact = row.formatWords + QStringLiteral(". ") + hint;
    row.formatAccessibleLabel =
        row.individualFiles ? QStringLiteral("Individual files") : QStringLiteral("Single file");
    row.formatAccessibleHint = row.isMute ? QStringLiteral("Unavailable for mute prints")
                                          : QStringLiteral("Switches between individual files and a single file");

    // Names just the file types, such as "WAV, MP3"; rates and depths are left to
    // audioFormatSummary(). An absent list and an empty one both fall back to the project's text.
    if (print.formatOverrides && !print.formatOverrides->empty()) {
        QStringList names;
        for (const MultipleAudioFormat& format : *print.formatOverrides) {
            names << prowFileType(format.audioFormat);
        }
        row.audioFormatText = names.join(QStringLiteral(", "));
    } else {
        row.audioFormatText = prowText(context.projectAudioFormat);
    }
    row.audioFormatHelp = print.formatOverrides
                              ? QStringLiteral("Custom audio formats — replaces the project list for this print")
                              : QStringLiteral("The session's audio format — open this print to give it its own");
}

// The range column: the markers, the whole session or the time range.
void setRangeColumn(PrintsListRow& row, const Print& print)
{
    // A marker range takes precedence over the times, which are then not looked at even if they
    // are filled in.
    if (print.markerRange) {
        row.rangeStyle = PrintRangeStyle::markers;
        row.rangeText = prowText(print.markerRange->start.label()) + QStringLiteral(" → ")
                        + prowText(print.markerRange->end.label());
        row.rangeHelp = row.rangeText;
    } else if (print.startTime.empty() && print.stopTime.empty()) {
        // Needs both times empty; with just one of them set, the print counts as a time range
        // whose other side is blank. No help is set here, because the text already says
        // everything.
        row.rangeStyle = PrintRangeStyle::wholeSession;
        row.rangeText = QStringLiteral("Whole session");
    } else {
        row.rangeStyle = PrintRangeStyle::time;
        row.rangeText = prowText(print.startTime) + QStringLiteral("–") + prowText(print.stopTime);
        row.rangeHelp = prowText(print.startTime) + QStringLiteral(" – ") + prowText(print.stopTime);
    }
}

// The mix source menu: the source in use, the options and which of them is chosen.
void setMixSourceMenu(PrintsListRow& row, const Print& print, const PrintsListRowContext& context)
{
    row.routesLoading = context.routesLoading;
    // An absent warning becomes a null string, so the view can test the text alone.
    row.mixSourceWarning = context.mixSourceWarning ? prowText(*context.mixSourceWarning) : QString();
    // The print's own route wins, then the inherited source, then the project's. The last two
    // steps must match the fallback in mixSourceOptions(), or the menu could lack the source in
    // use.
    const std::optional<RouteOutput> current = print.routeOutput       ? print.routeOutput
                                               : print.inheritedSource ? print.inheritedSource
                                                                       : context.projectMixSource;
    row.mixSourceHelp = current ? QStringLiteral("Mix source — ") + prowText(RouteOutput::cleanedName(current->name))
                                : QString::fromUtf8(printrow::noBusText);
    row.mixSourceLabel = prowOptionLabel(current);
    row.mixSourceOptions = printrow::mixSourceOptions(print, context.routes, context.projectMixSource);
    // The three text lists grow in step with the options: entry i of each one describes option i.
    // A pass that skipped an append would shift the texts of every later entry.
    for (std::size_t i = 0; i < row.mixSourceOptions.size(); ++i) {
        const std::optional<RouteOutput>& option = row.mixSourceOptions[i];
        row.mixSourceOptionLabels << prowOptionLabel(option);
        row.mixSourceOptionHelps << (option ? QStringLiteral("Mix source — ")
                                                  + prowText(RouteOutput::cleanedName(option->name))
                                            : QString::fromUtf8(printrow::noBusText));
        // Real outputs get an empty help in the menu, added all the same to keep the indexes
        // aligned.
        row.mixSourceMenuHelps << (option ? QString() : QString::fromUtf8(printrow::noBusText));
        // mixSourceOptions() adds at most one empty option, so this index is not overwritten by a
        // later pass.
        if (!option) {
            row.mixSourceEmptyIndex = static_cast<int>(i);
        }
        // The first match wins, so a route listed twice is marked once. With no source in use, the
        // match is the empty option. If nothing matches, the index keeps its negative starting
        // value.
        if (row.mixSourceSelectedIndex < 0 && prowSameOption(option, current)) {
            row.mixSourceSelectedIndex = static_cast<int>(i);
        }
    }
    // Looks at the session's routes and not at the options, because the options may hold a
    // fallback even when there are no routes.
    row.showsNoRoutesEntry = context.routes.empty();
}

} // namespace

// Builds the row from scratch and changes neither the print nor the context, so equal input gives
// an equal row, which setRows() relies on to leave unchanged rows alone.
PrintsListRow makePrintsListRow(const Print& print, const PrintsListRowContext& context)
{
    PrintsListRow row;
    row.id = print.id;
    row.displayName = prowText(print.displayName());
    row.storedName = prowText(print.name);
    row.isSelected = context.isSelected;
    row.isOddPosition = context.position % 2 == 1;
    row.isJustCreated = context.isJustCreated;
    row.isOnboardingFocus = context.isOnboardingFocus;
    row.isFavorite = print.favorite;
    // This flag and the next two must be in place before setModeBadge() and setFormatColumns()
    // run, since those read them from the row.
    row.isFullMix = printrow::isFullMix(print);
    row.isMute = print.mode == Mode::mute;
    row.individualFiles = print.format.individualTracks;
    row.isSetSoloExport = print.isSetSoloExport;

    row.checkboxGlyph = printrow::checkboxGlyph(context.isSelected);
    setModeBadge(row);
    setFormatColumns(row, print, context);
    setRangeColumn(row, print);

    row.trackCountText = printrow::trackCountText(print, context.heardTrackCount);
    // Judged by the print's own tracks, folders included, and not by the count in the text.
    row.hasTracks = !print.tracks.empty();
    row.trackGroups = printrow::trackGroupsForPanel(printrow::trackGroups(print));
    row.isTracksExpanded = context.isTracksExpanded;
    // Put together from two texts set above, so it has to come after both of them.
    row.accessibleLabel = row.displayName + QStringLiteral(", ") + row.trackCountText;

    // A favourite can always be removed again, while a print that is not one can be saved as a
    // favourite only if it has categories.
    row.showsFavoriteItem = print.favorite || !print.categories.empty();
    row.favoriteItemTitle =
        print.favorite ? QStringLiteral("Remove from Favorite Prints") : QStringLiteral("Save as Favorite Print");
    row.favoriteItemSymbol = print.favorite ? QStringLiteral("star.slash") : QStringLiteral("star");

    // Deleting means the whole selection only when this row belongs to it and is not alone. With
    // three rows selected, deleteCount is 3 on each of them and 1 on a row outside the selection.
    const bool meansSelection = context.isSelected && context.selectedCount > 1;
    row.deleteCount = meansSelection ? context.selectedCount : 1;
    // The menu title is given the raw selection and works out its own case; the question and the
    // button use the count settled above, so those two agree with each other.
    row.deleteMenuTitle = prowText(Print::deleteSelectionTitle(context.selectedCount, context.isSelected));
    row.deleteQuestion = prowText(Print::deleteQuestion(row.deleteCount, print.displayName()));
    row.deleteButtonTitle = prowText(Print::deleteTitle(row.deleteCount));

    setMixSourceMenu(row, print, context);

    // Spinner, symbol and help are derived from the same preview state, so they belong to one
    // moment.
    row.isPreviewActive = context.preview.isActive;
    row.previewShowsSpinner = printrow::previewShowsSpinner(context.preview);
    row.previewSymbol = printrow::previewSymbol(context.preview);
    row.previewHelp = printrow::previewHelp(context.preview);
    row.showWaveformPanel = context.showWaveformPanel;
    return row;
}

PrintsListRows::PrintsListRows(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat: a valid parent stands for one of the rows, and a row has no children.
int PrintsListRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

// Looks up a stored field and computes next to nothing, as views call it often. An index that is
// invalid or out of range gives an invalid QVariant, as does an unknown role. A new role needs a
// case here and a name in roleNames().
QVariant PrintsListRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const PrintsListRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case PrintIdRole:
        // Written without braces, the same form that PrintsListPreview passes to toggleTracks().
        return row.id.toString(QUuid::WithoutBraces);
    case DisplayNameRole:
        return row.displayName;
    case StoredNameRole:
        return row.storedName;
    case IsSelectedRole:
        return row.isSelected;
    case IsOddPositionRole:
        return row.isOddPosition;
    case IsJustCreatedRole:
        return row.isJustCreated;
    case IsOnboardingFocusRole:
        return row.isOnboardingFocus;
    case IsFavoriteRole:
        return row.isFavorite;
    case IsFullMixRole:
        return row.isFullMix;
    case IsMuteRole:
        return row.isMute;
    case IndividualFilesRole:
        return row.individualFiles;
    case IsSetSoloExportRole:
        return row.isSetSoloExport;
    case CheckboxGlyphRole:
        return row.checkboxGlyph;
    case ModeLetterRole:
        return row.modeLetter;
    case ModeBadgeColorRole:
        return row.modeBadgeColor;
    case ModeLetterColorRole:
        return row.modeLetterColor;
    case ModeHelpRole:
        return row.modeHelp;
    case ModeAccessibleLabelRole:
        return row.modeAccessibleLabel;
    case ModeAccessibleHintRole:
        return row.modeAccessibleHint;
    case FormatWordsRole:
        return row.formatWords;
    case FormatHelpRole:
        return row.formatHelp;
    case FormatHelpCompactRole:
        return row.formatHelpCompact;
    case FormatAccessibleLabelRole:
        return row.formatAccessibleLabel;
    case FormatAccessibleHintRole:
        return row.formatAccessibleHint;
    case AudioFormatTextRole:
        return row.audioFormatText;
    case AudioFormatHelpRole:
        return row.audioFormatHelp;
    case RangeTextRole:
        return row.rangeText;
    case RangeHelpRole:
        return row.rangeHelp;
    case RangeIsWholeSessionRole:
        // The style is published as two flags instead of the enumeration; when both are false, the
        // range is given by markers.
        return row.rangeStyle == PrintRangeStyle::wholeSession;
    case RangeIsTimeRole:
        return row.rangeStyle == PrintRangeStyle::time;
    case TrackCountTextRole:
        return row.trackCountText;
    case HasTracksRole:
        return row.hasTracks;
    case TrackGroupsRole:
        return row.trackGroups;
    case IsTracksExpandedRole:
        return row.isTracksExpanded;
    case AccessibleLabelRole:
        return row.accessibleLabel;
    case ShowsFavoriteItemRole:
        return row.showsFavoriteItem;
    case FavoriteItemTitleRole:
        return row.favoriteItemTitle;
    case FavoriteItemSymbolRole:
        return row.favoriteItemSymbol;
    case DeleteMenuTitleRole:
        return row.deleteMenuTitle;
    case DeleteCountRole:
        // Narrowed to a plain int, which QML takes directly as a number.
        return QVariant::fromValue(static_cast<int>(row.deleteCount));
    case DeleteQuestionRole:
        return row.deleteQuestion;
    case DeleteButtonTitleRole:
        return row.deleteButtonTitle;
    case RoutesLoadingRole:
        return row.routesLoading;
    case MixSourceWarningRole:
        return row.mixSourceWarning;
    case MixSourceHelpRole:
        return row.mixSourceHelp;
    case MixSourceLabelRole:
        return row.mixSourceLabel;
    case MixSourceOptionLabelsRole:
        return row.mixSourceOptionLabels;
    case MixSourceOptionHelpsRole:
        return row.mixSourceOptionHelps;
    case MixSourceSelectedIndexRole:
        return row.mixSourceSelectedIndex;
    case ShowsNoRoutesEntryRole:
        return row.showsNoRoutesEntry;
    case MixSourceMenuHelpsRole:
        return row.mixSourceMenuHelps;
    case MixSourceEmptyIndexRole:
        return row.mixSourceEmptyIndex;
    case IsPreviewActiveRole:
        return row.isPreviewActive;
    case PreviewShowsSpinnerRole:
        return row.previewShowsSpinner;
    case PreviewSymbolRole:
        return row.previewSymbol;
    case PreviewHelpRole:
        return row.previewHelp;
    case ShowWaveformPanelRole:
        return row.showWaveformPanel;
    default:
        return {};
    }
}

// These names are what QML delegates use to reach the roles. Renaming one breaks the delegates at
// run time and not when this code is compiled, and a role left out here cannot be reached by name
// even if data() handles it.
QHash<int, QByteArray> PrintsListRows::roleNames() const
{
    return {
        {PrintIdRole, "printId"},
        {DisplayNameRole, "displayName"},
        {StoredNameRole, "storedName"},
        {IsSelectedRole, "isSelected"},
        {IsOddPositionRole, "isOddPosition"},
        {IsJustCreatedRole, "isJustCreated"},
        {IsOnboardingFocusRole, "isOnboardingFocus"},
        {IsFavoriteRole, "isFavorite"},
        {IsFullMixRole, "isFullMix"},
        {IsMuteRole, "isMute"},
        {IndividualFilesRole, "individualFiles"},
        {IsSetSoloExportRole, "isSetSoloExport"},
        {CheckboxGlyphRole, "checkboxGlyph"},
        {ModeLetterRole, "modeLetter"},
        {ModeBadgeColorRole, "modeBadgeColor"},
        {ModeLetterColorRole, "modeLetterColor"},
        {ModeHelpRole, "modeHelp"},
        {ModeAccessibleLabelRole, "modeAccessibleLabel"},
        {ModeAccessibleHintRole, "modeAccessibleHint"},
        {FormatWordsRole, "formatWords"},
        {FormatHelpRole, "formatHelp"},
        {FormatHelpCompactRole, "formatHelpCompact"},
        {FormatAccessibleLabelRole, "formatAccessibleLabel"},
        {FormatAccessibleHintRole, "formatAccessibleHint"},
        {AudioFormatTextRole, "audioFormatText"},
        {AudioFormatHelpRole, "audioFormatHelp"},
        {RangeTextRole, "rangeText"},
        {RangeHelpRole, "rangeHelp"},
        {RangeIsWholeSessionRole, "rangeIsWholeSession"},
        {RangeIsTimeRole, "rangeIsTime"},
        {TrackCountTextRole, "trackCountText"},
        {HasTracksRole, "hasTracks"},
        {TrackGroupsRole, "trackGroups"},
        {IsTracksExpandedRole, "isTracksExpanded"},
        {AccessibleLabelRole, "accessibleLabel"},
        {ShowsFavoriteItemRole, "showsFavoriteItem"},
        {FavoriteItemTitleRole, "favoriteItemTitle"},
        {FavoriteItemSymbolRole, "favoriteItemSymbol"},
        {DeleteMenuTitleRole, "deleteMenuTitle"},
        {DeleteCountRole, "deleteCount"},
        {DeleteQuestionRole, "deleteQuestion"},
        {DeleteButtonTitleRole, "deleteButtonTitle"},
        {RoutesLoadingRole, "routesLoading"},
        {MixSourceWarningRole, "mixSourceWarning"},
        {MixSourceHelpRole, "mixSourceHelp"},
        {MixSourceLabelRole, "mixSourceLabel"},
        {MixSourceOptionLabelsRole, "mixSourceOptionLabels"},
        {MixSourceOptionHelpsRole, "mixSourceOptionHelps"},
        {MixSourceSelectedIndexRole, "mixSourceSelectedIndex"},
        {ShowsNoRoutesEntryRole, "showsNoRoutesEntry"},
        {MixSourceMenuHelpsRole, "mixSourceMenuHelps"},
        {MixSourceEmptyIndexRole, "mixSourceEmptyIndex"},
        {IsPreviewActiveRole, "isPreviewActive"},
        {PreviewShowsSpinnerRole, "previewShowsSpinner"},
        {PreviewSymbolRole, "previewSymbol"},
        {PreviewHelpRole, "previewHelp"},
        {ShowWaveformPanelRole, "showWaveformPanel"},
    };
}

// Searches from the front and returns null for an unknown id. The pointer leads into rows_, so it
// must not be kept past the next setRows(), which may replace the storage or the row's content.
const PrintsListRow* PrintsListRows::row(const QUuid& id) const
{
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const PrintsListRow& row) { return row.id == id; });
    return found == rows_.end() ? nullptr : &*found;
}

// Rows with the same ids in the same order are updated in place, so that the view keeps its
// delegates; anything else resets the model. From A, B, C, a changed B announces row 1 alone, the
// order A, C, B causes a reset without countChanged, and A, B causes a reset with it.
void PrintsListRows::setRows(std::vector<PrintsListRow> rows)
{
    // The sizes are compared first because this form of std::equal reads as many elements from
    // rows_ as rows holds and would run past the end of a shorter list.
    const bool sameShape = rows.size() == rows_.size()
                           && std::equal(rows.begin(), rows.end(), rows_.begin(),
                                         [](const PrintsListRow& a, const PrintsListRow& b) { return a.id == b.id; });
    if (!sameShape) {
        // Worked out before the move below, after which the old size is gone.
        const bool countChanges = rows.size() != rows_.size();
        beginResetModel();
        rows_ = std::move(rows);
        // Counts full resets; updates in place do not raise it.
        ++resetCount_;
        endResetModel();
        if (countChanges) {
            // Sent after the reset has ended, so that receivers who ask for the count find the new
            // rows in place.
            emit countChanged();
        }
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Unchanged rows are passed over without a signal. The comparison therefore has to cover
        // every field that data() serves, or a change in that field would never reach the view.
        if (rows[i] == rows_[i]) {
            continue;
        }
        // The ids were found equal above, so replacing the content does not alter which print
        // stands at this position.
        rows_[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        // Without a list of roles, Qt takes every role of the row as possibly changed.
        emit dataChanged(changed, changed);
    }
}

} // namespace quenda::exportscreens
