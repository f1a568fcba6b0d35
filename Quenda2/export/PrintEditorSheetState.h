#pragma once

// What the print editor sheet holds while it is open, and the functions its sections share: the
// two choices (mode, range kind), the two text buffers that keep typed text away from the draft
// until a commit point, the sheet's view-local state, its layout measures, and the bindings the
// sections read and write the draft through. The sections (range editor, selection range,
// formats editor, category and track pickers) take one `PrintEditorSheetState` and never keep
// state of their own beyond their controls' text.
//
// QML sees the choices as strings: a mode choice is "solo", "mute" or "fullMix"; a range kind is
// its raw value ("Time", "Bars|Beats", "Markers", "Selection"). A marker endpoint is a map
// {kind: "sessionStart" | "sessionEnd" | "marker", number, name, label}, or null for none.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quenda::exportscreens {

namespace PrintEditorSheet {

// How the print isolates its sources. No stored form.
enum class ModeChoice { solo, mute, fullMix };

// How the print's range is given; `allRangeKinds` in this order.
enum class RangeKind { time, beats, markers, selection };
inline constexpr std::array<RangeKind, 4> allRangeKinds{RangeKind::time, RangeKind::beats, RangeKind::markers,
                                                        RangeKind::selection};

// "Time", "Bars|Beats", "Markers", "Selection".
std::string_view rawValue(RangeKind kind);
// None for a text that is none of the four raw values ("Bars" is none; "Bars|Beats" is).
std::optional<RangeKind> rangeKindFromRaw(std::string_view raw);

// "solo", "mute", "fullMix" (the strings QML uses).
std::string_view modeChoiceKey(ModeChoice choice);
std::optional<ModeChoice> modeChoiceFromKey(std::string_view key);

// The sheet's fixed layout measures, in points.
inline constexpr double trackCheckboxInset = 20;
inline constexpr double tightSpacing = 6;
inline constexpr double rowSpacing = 10;
inline constexpr double groupSpacing = 14;
inline constexpr double sectionPadding = 14;
inline constexpr double majorPadding = 26;
inline constexpr double typeMenuWidth = 232;
inline constexpr double editorSpacing = 24;
inline constexpr double pickingPaneMinWidth = 240;
inline constexpr double pickingPaneIdealWidth = 300;
inline constexpr double pickingHeaderHeight = 20;
inline constexpr double referenceTagWidth = 76;

// How long a range field waits after its last change before committing.
inline constexpr std::chrono::milliseconds rangeIdleDelay{400};

// What a format override binding reads when the override asked for does not exist.
MultipleAudioFormat defaultOverrideFormat();

// The fill behind one row of the category or track picker.
QColor pickerRowFill(bool isChosen, bool isHovered);

// The kind the sheet opens on for a draft range: a time range whose trimmed start or stop holds
// "|" is `beats`, else `time`; markers give `markers`; the whole session gives `time`.
RangeKind initialRangeKind(const PrintRangeChoice& range);

// The draft's mode written with the mode rule: `mute` collapses the individual layouts.
PrintDraft withMode(PrintDraft draft, Mode mode);
// The mode choice a draft reads as.
ModeChoice modeChoiceOf(const PrintDraft& draft);

// A marker endpoint for QML and back; an invalid variant (or null) is none.
QVariant endpointToVariant(const std::optional<MarkerEndpoint>& endpoint);
std::optional<MarkerEndpoint> endpointFromVariant(const QVariant& value);

// The endpoint as it stands in a session with these memory locations: the session's ends as
// they are; a marker by its number (with the location's current name), else by its canonical
// lowercased name when exactly one location has it; else none.
std::optional<MarkerEndpoint> resolveMarkerEndpoint(const MarkerEndpoint& endpoint,
                                                    const std::vector<MarkerOption>& markers);

} // namespace PrintEditorSheet

// The name field's latest text; absent until the field is edited (an empty text is an edit). It
// is never reset while the sheet lives.
class PrintNameBuffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The name buffer belongs to the print editor sheet.")
    Q_PROPERTY(QString text READ textOrEmpty WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY textChanged)

public:
    explicit PrintNameBuffer(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<QString>& text() const { return text_; }
    QString textOrEmpty() const { return text_.value_or(QString()); }
    bool hasText() const { return text_.has_value(); }
    void setText(const QString& text);

Q_SIGNALS:
    void textChanged();

private:
    std::optional<QString> text_;
};

// The two ends of the range as typed since the last range commit; an end is absent when its
// field's text has not changed since then.
class RangeTextBuffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The range buffer belongs to the print editor sheet.")
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY endsChanged)

public:
    struct Ends {
        std::optional<std::string> start{};
        std::optional<std::string> stop{};
        bool operator==(const Ends&) const = default;
    };

    explicit RangeTextBuffer(QObject* parent = nullptr) : QObject(parent) {}

    const Ends& ends() const { return ends_; }
    bool isEmpty() const { return !ends_.start && !ends_.stop; }
    // The store actions of the start and stop fields.
    Q_INVOKABLE void storeStart(const QString& text);
    Q_INVOKABLE void storeStop(const QString& text);
    // Both ends out of the buffer, which is left empty.
    Ends take();
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void endsChanged();

private:
    Ends ends_;
};

// A one-shot timer the sheet restarts for each range field's idle commit; tests give a fake.
class PrintEditorSheetIdleTimer {
public:
    virtual ~PrintEditorSheetIdleTimer() = default;
    // Replaces any pending run: `action` runs once after `delay` unless stopped first.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> action) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};
using PrintEditorSheetIdleTimerFactory = std::function<std::unique_ptr<PrintEditorSheetIdleTimer>()>;
// A QTimer on the main thread.
std::unique_ptr<PrintEditorSheetIdleTimer> makeQtPrintEditorSheetIdleTimer();

class PrintEditorSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sheet state is made by the print editor sheet's model.")

    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* viewModel READ viewModel CONSTANT)
    Q_PROPERTY(quenda::PrintDraftStore* draftStore READ draftStore CONSTANT)
    Q_PROPERTY(quenda::exportscreens::PrintNameBuffer* nameBuffer READ nameBuffer CONSTANT)
    Q_PROPERTY(quenda::exportscreens::RangeTextBuffer* rangeBuffer READ rangeBuffer CONSTANT)

    // View-local state.
    Q_PROPERTY(QString rangeKind READ rangeKindRaw WRITE chooseRangeKindRaw NOTIFY rangeKindChanged)
    Q_PROPERTY(
        bool isReadingSelection READ isReadingSelection WRITE setIsReadingSelection NOTIFY isReadingSelectionChanged)
    Q_PROPERTY(
        QVariant startEndpoint READ startEndpointVariant WRITE chooseStartEndpointVariant NOTIFY endpointsChanged)
    Q_PROPERTY(QVariant endEndpoint READ endEndpointVariant WRITE chooseEndEndpointVariant NOTIFY endpointsChanged)
    Q_PROPERTY(bool hasEditedRange READ hasEditedRange NOTIFY hasEditedRangeChanged)
    Q_PROPERTY(QString hoveredTrack READ hoveredTrackOrEmpty WRITE setHoveredTrackText NOTIFY hoveredTrackChanged)
    Q_PROPERTY(
        QString hoveredCategory READ hoveredCategoryOrEmpty WRITE setHoveredCategoryText NOTIFY hoveredCategoryChanged)
    Q_PROPERTY(bool isRangeExpanded READ isRangeExpanded WRITE setIsRangeExpanded NOTIFY isRangeExpandedChanged)
    Q_PROPERTY(bool isMixSourceExpanded READ isMixSourceExpanded WRITE setIsMixSourceExpanded NOTIFY
                   isMixSourceExpandedChanged)
    Q_PROPERTY(bool isAudioFormatExpanded READ isAudioFormatExpanded WRITE setIsAudioFormatExpanded NOTIFY
                   isAudioFormatExpandedChanged)
    Q_PROPERTY(QString categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY categoryFilterChanged)
    Q_PROPERTY(QString trackFilter READ trackFilter WRITE setTrackFilter NOTIFY trackFilterChanged)
    Q_PROPERTY(QStringList collapsedFolders READ collapsedFolderList NOTIFY collapsedFoldersChanged)
    Q_PROPERTY(bool isShowingFavoriteNeedsCategory READ isShowingFavoriteNeedsCategory WRITE
                   setIsShowingFavoriteNeedsCategory NOTIFY isShowingFavoriteNeedsCategoryChanged)

    // What the range fields show: the draft's time range ends, else empty.
    Q_PROPERTY(QString rangeStartValue READ rangeStartValue NOTIFY draftChanged)
    Q_PROPERTY(QString rangeStopValue READ rangeStopValue NOTIFY draftChanged)
    // The draft's mode choice ("solo", "mute", "fullMix"); writing it is the mode choice binding.
    Q_PROPERTY(QString modeChoice READ modeChoiceKeyText WRITE chooseModeKey NOTIFY draftChanged)
    // The segments of the two choices (SegmentDescriptor maps for SlidingSegmentedControl).
    Q_PROPERTY(QVariantList modeSegments READ modeSegments CONSTANT)
    Q_PROPERTY(QVariantList rangeKindSegments READ rangeKindSegments CONSTANT)

    // Layout measures.
    Q_PROPERTY(double trackCheckboxInset READ trackCheckboxInset CONSTANT)
    Q_PROPERTY(double tightSpacing READ tightSpacing CONSTANT)
    Q_PROPERTY(double rowSpacing READ rowSpacing CONSTANT)
    Q_PROPERTY(double groupSpacing READ groupSpacing CONSTANT)
    Q_PROPERTY(double sectionPadding READ sectionPadding CONSTANT)
    Q_PROPERTY(double majorPadding READ majorPadding CONSTANT)
    Q_PROPERTY(double typeMenuWidth READ typeMenuWidth CONSTANT)
    Q_PROPERTY(double editorSpacing READ editorSpacing CONSTANT)
    Q_PROPERTY(double pickingPaneMinWidth READ pickingPaneMinWidth CONSTANT)
    Q_PROPERTY(double pickingPaneIdealWidth READ pickingPaneIdealWidth CONSTANT)
    Q_PROPERTY(double pickingHeaderHeight READ pickingHeaderHeight CONSTANT)
    Q_PROPERTY(double referenceTagWidth READ referenceTagWidth CONSTANT)
    Q_PROPERTY(int modeControlWidth READ modeControlWidth CONSTANT)
    Q_PROPERTY(int rangeKindControlWidth READ rangeKindControlWidth CONSTANT)

public:
    using ModeChoice = PrintEditorSheet::ModeChoice;
    using RangeKind = PrintEditorSheet::RangeKind;
    enum class RangeEnd { start, stop };

    // `viewModel` must outlive the state. Timers: none given makes QTimers.
    explicit PrintEditorSheetState(ProToolsExportSessionViewModel* viewModel,
                                   PrintEditorSheetIdleTimerFactory timers = {}, QObject* parent = nullptr);
    ~PrintEditorSheetState() override;

    // Replaces the two idle timers (a pending commit is dropped); tests give fakes this way.
    void setIdleTimerFactory(PrintEditorSheetIdleTimerFactory timers);

    ProToolsExportSessionViewModel* viewModel() const { return viewModel_; }
    PrintDraftStore* draftStore() const { return &viewModel_->draftStore(); }
    const PrintDraft& draft() const { return viewModel_->draftStore().draft(); }
    PrintNameBuffer* nameBuffer() const { return nameBuffer_; }
    RangeTextBuffer* rangeBuffer() const { return rangeBuffer_; }

    // --- View-local state ---------------------------------------------------------------------
    RangeKind rangeKind() const { return rangeKind_; }
    QString rangeKindRaw() const;
    bool isReadingSelection() const { return isReadingSelection_; }
    void setIsReadingSelection(bool reading);
    const std::optional<MarkerEndpoint>& startEndpoint() const { return startEndpoint_; }
    const std::optional<MarkerEndpoint>& endEndpoint() const { return endEndpoint_; }
    QVariant startEndpointVariant() const { return PrintEditorSheet::endpointToVariant(startEndpoint_); }
    QVariant endEndpointVariant() const { return PrintEditorSheet::endpointToVariant(endEndpoint_); }
    bool hasEditedRange() const { return hasEditedRange_; }
    const std::optional<QString>& hoveredTrack() const { return hoveredTrack_; }
    QString hoveredTrackOrEmpty() const { return hoveredTrack_.value_or(QString()); }
    void setHoveredTrack(std::optional<QString> name);
    void setHoveredTrackText(const QString& name); // empty: none
    const std::optional<QString>& hoveredCategory() const { return hoveredCategory_; }
    QString hoveredCategoryOrEmpty() const { return hoveredCategory_.value_or(QString()); }
    void setHoveredCategory(std::optional<QString> id);
    void setHoveredCategoryText(const QString& id); // empty: none
    bool isRangeExpanded() const { return isRangeExpanded_; }
    void setIsRangeExpanded(bool expanded);
    bool isMixSourceExpanded() const { return isMixSourceExpanded_; }
    void setIsMixSourceExpanded(bool expanded);
    bool isAudioFormatExpanded() const { return isAudioFormatExpanded_; }
    void setIsAudioFormatExpanded(bool expanded);
    QString categoryFilter() const { return categoryFilter_; }
    void setCategoryFilter(const QString& filter);
    QString trackFilter() const { return trackFilter_; }
    void setTrackFilter(const QString& filter);
    const std::set<QString>& collapsedFolders() const { return collapsedFolders_; }
    QStringList collapsedFolderList() const;
    Q_INVOKABLE bool isFolderCollapsed(const QString& name) const { return collapsedFolders_.contains(name); }
    Q_INVOKABLE void toggleFolderCollapsed(const QString& name);
    Q_INVOKABLE void setFolderCollapsed(const QString& name, bool collapsed);
    bool isShowingFavoriteNeedsCategory() const { return isShowingFavoriteNeedsCategory_; }
    void setIsShowingFavoriteNeedsCategory(bool showing);

    // --- Bindings over the draft --------------------------------------------------------------

    // The range-kind binding's write: the kind, hasEditedRange, then the draft's range for it
    // (time/beats: an empty time range; markers: applyMarkerEndpoints; selection: an empty time
    // range and the reading of the Pro Tools selection). Always does all of it, also for the
    // kind already chosen. Any pending idle range commit is dropped and the range buffer
    // emptied first, so typed text of the previous kind never lands over the new one.
    void chooseRangeKind(RangeKind kind);
    Q_INVOKABLE void chooseRangeKindRaw(const QString& raw); // an unknown raw value does nothing
    // The kind chosen when the sheet is shown (no write of the draft, hasEditedRange unchanged);
    // a markers range also sets the two endpoints, resolved against the session's markers.
    void adoptRangeKindFromDraft();

    // The mode binding: the mode rule, one write.
    Q_INVOKABLE void setMode(const QString& mode); // "solo" or "mute"
    void setMode(Mode mode);
    ModeChoice modeChoice() const { return PrintEditorSheet::modeChoiceOf(draft()); }
    QString modeChoiceKeyText() const;
    void chooseMode(ModeChoice choice);
    Q_INVOKABLE void chooseModeKey(const QString& key); // unknown keys do nothing

    // The marker endpoint bindings: the state takes the value, hasEditedRange, then
    // applyMarkerEndpoints.
    void chooseStartEndpoint(std::optional<MarkerEndpoint> endpoint);
    void chooseEndEndpoint(std::optional<MarkerEndpoint> endpoint);
    Q_INVOKABLE void chooseStartEndpointVariant(const QVariant& endpoint);
    Q_INVOKABLE void chooseEndEndpointVariant(const QVariant& endpoint);
    void applyMarkerEndpoints();
    std::optional<MarkerEndpoint> resolveMarkerEndpoint(const MarkerEndpoint& endpoint) const;

    // The print's mix source binding: the draft's own source, else the default (inherited) one.
    std::optional<RouteOutput> mixSource() const;
    // Storing the default again makes the print follow the default.
    void setMixSource(const std::optional<RouteOutput>& route);

    // --- Buffers and commits --------------------------------------------------------------------

    // A change of a range field's text: stored into the buffer's end at once, and the field's
    // idle commit restarted (400 ms).
    void editRangeText(RangeEnd end, const QString& text);
    Q_INVOKABLE void editRangeStart(const QString& text) { editRangeText(RangeEnd::start, text); }
    Q_INVOKABLE void editRangeStop(const QString& text) { editRangeText(RangeEnd::stop, text); }
    bool hasPendingRangeCommit() const;
    // Stops both fields' pending idle commits and empties the range buffer (kind change, Cancel).
    Q_INVOKABLE void discardPendingRangeText();
    // Stops both fields' pending idle commits; the buffer keeps its text (Save commits it).
    void cancelPendingRangeCommits();

    Q_INVOKABLE void flushNameBuffer();
    Q_INVOKABLE void flushRangeBuffer();

    QString rangeStartValue() const;
    QString rangeStopValue() const;

    // --- Format overrides -------------------------------------------------------------------------

    // The override at `index`, or the default override format when there is none there.
    MultipleAudioFormat formatOverride(std::int64_t index) const;
    // Writes one field of the override at `index` (one write); nothing when there is none there.
    void updateFormatOverride(std::int64_t index, const std::function<void(MultipleAudioFormat&)>& change);
    // The four fields QML binds: "audioFormat" ("aiff"/"wav"/"mp3"), "mp3Quality"
    // ("low"/"medium"/"high"), "bitDepth" and "sampleRate" (integers). Unknown fields read as
    // undefined and write nothing.
    Q_INVOKABLE QVariant formatOverrideValue(int index, const QString& field) const;
    Q_INVOKABLE void setFormatOverrideValue(int index, const QString& field, const QVariant& value);

    Q_INVOKABLE static QColor pickerRowFill(bool isChosen, bool isHovered)
    {
        return PrintEditorSheet::pickerRowFill(isChosen, isHovered);
    }

    static QVariantList modeSegments();
    static QVariantList rangeKindSegments();

    static double trackCheckboxInset() { return PrintEditorSheet::trackCheckboxInset; }
    static double tightSpacing() { return PrintEditorSheet::tightSpacing; }
    static double rowSpacing() { return PrintEditorSheet::rowSpacing; }
    static double groupSpacing() { return PrintEditorSheet::groupSpacing; }
    static double sectionPadding() { return PrintEditorSheet::sectionPadding; }
    static double majorPadding() { return PrintEditorSheet::majorPadding; }
    static double typeMenuWidth() { return PrintEditorSheet::typeMenuWidth; }
    static double editorSpacing() { return PrintEditorSheet::editorSpacing; }
    static double pickingPaneMinWidth() { return PrintEditorSheet::pickingPaneMinWidth; }
    static double pickingPaneIdealWidth() { return PrintEditorSheet::pickingPaneIdealWidth; }
    static double pickingHeaderHeight() { return PrintEditorSheet::pickingHeaderHeight; }
    static double referenceTagWidth() { return PrintEditorSheet::referenceTagWidth; }
    static int modeControlWidth() { return 126; }
    static int rangeKindControlWidth() { return 260; }

Q_SIGNALS:
    void draftChanged(); // the draft store's draft was written
    void rangeKindChanged();
    void isReadingSelectionChanged();
    void endpointsChanged();
    void hasEditedRangeChanged();
    void hoveredTrackChanged();
    void hoveredCategoryChanged();
    void isRangeExpandedChanged();
    void isMixSourceExpandedChanged();
    void isAudioFormatExpandedChanged();
    void categoryFilterChanged();
    void trackFilterChanged();
    void collapsedFoldersChanged();
    void isShowingFavoriteNeedsCategoryChanged();
    // Choosing the Selection kind asks for Pro Tools' timeline selection to be read; the
    // selection range section does the reading and clears isReadingSelection when done.
    void selectionReadRequested();

private:
    void writeDraft(PrintDraft draft);
    void setHasEditedRange();
    PrintEditorSheetIdleTimer& idleTimer(RangeEnd end);

    ProToolsExportSessionViewModel* viewModel_;
    PrintEditorSheetIdleTimerFactory timerFactory_;
    std::unique_ptr<PrintEditorSheetIdleTimer> startIdle_;
    std::unique_ptr<PrintEditorSheetIdleTimer> stopIdle_;
    PrintNameBuffer* nameBuffer_;
    RangeTextBuffer* rangeBuffer_;

    RangeKind rangeKind_ = RangeKind::time;
    bool isReadingSelection_ = false;
    std::optional<MarkerEndpoint> startEndpoint_;
    std::optional<MarkerEndpoint> endEndpoint_;
    bool hasEditedRange_ = false;
    std::optional<QString> hoveredTrack_;
    std::optional<QString> hoveredCategory_;
    bool isRangeExpanded_ = false;
    bool isMixSourceExpanded_ = false;
    bool isAudioFormatExpanded_ = false;
    QString categoryFilter_;
    QString trackFilter_;
    std::set<QString> collapsedFolders_;
    bool isShowingFavoriteNeedsCategory_ = false;
};

// One end of the range as its field shows it (the buffered range text): `text` starts from the
// draft's value of that end and then follows typing and changes of that value; every change of
// `text` goes to the sheet's range buffer and restarts the field's 400 ms idle commit. The range
// editor binds a timecode or bars-and-beats field's text to `text`.
class PrintEditorSheetRangeField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    // "start" or "stop".
    Q_PROPERTY(QString end READ endKey WRITE setEndKey NOTIFY endChanged)
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit PrintEditorSheetRangeField(QObject* parent = nullptr) : QObject(parent) {}

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    QString endKey() const;
    void setEndKey(const QString& key);
    QString value() const { return value_; }
    QString text() const { return text_; }
    // A typed change: stored and the idle commit restarted; an equal text does nothing.
    void setText(const QString& text);

Q_SIGNALS:
    void sheetChanged();
    void endChanged();
    void valueChanged();
    void textChanged();

private:
    void followValue();

    PrintEditorSheetState* sheet_ = nullptr;
    PrintEditorSheetState::RangeEnd end_ = PrintEditorSheetState::RangeEnd::start;
    QString value_;
    QString text_;
    bool started_ = false;
    QMetaObject::Connection draftConnection_;
};

} // namespace quenda::exportscreens

template <> struct std::hash<quenda::exportscreens::PrintEditorSheet::RangeKind> {
    std::size_t operator()(quenda::exportscreens::PrintEditorSheet::RangeKind kind) const noexcept
    {
        return std::hash<std::string_view>{}(quenda::exportscreens::PrintEditorSheet::rawValue(kind));
    }
};
