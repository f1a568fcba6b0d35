#pragma once

// The print editor sheet's logic: the title and save button for creating or editing, the save and
// cancel rules, the favourite star with its help and its alert, the name field, the file layout
// menu, the mode captions, the three collapsible sections, the print's mix source menu, the
// arrangement by width class, and what runs when the sheet is shown and when the session's
// memory locations change. The shared state and bindings live in its PrintEditorSheetState,
// which the sections take. The sheet opens cheaply: nothing here walks the session's tracks.

#include <Quenda2/export/PrintNameLimit.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::exportscreens {

namespace PrintEditorSheet {

// "1 file (Interleaved)", "1 file (Mono)", "Individual files (Interleaved)", "Individual files (Mono)".
QString layoutTitle(PrintLayout layout);
inline constexpr std::array<PrintLayout, 4> layoutMenuOrder{
    PrintLayout::interleaved, PrintLayout::mono, PrintLayout::individualInterleaved, PrintLayout::individualMono};
// The individual layouts cannot be chosen for a mute print.
bool isLayoutDisabled(PrintLayout layout, Mode mode);

// A mix source menu item's title: "No mapped output" for none, else the cleaned route name.
QString mixSourceLabel(const std::optional<RouteOutput>& route);
// Its help: the explanation for none, nothing for a route.
QString mixSourceHelp(const std::optional<RouteOutput>& route);
// The menu's items: the default first when no option equals it; the none choice first when there
// is no default and the draft has no source of its own; then the options.
std::vector<std::optional<RouteOutput>> mixSourceChoices(const std::vector<RouteOutput>& options,
                                                         const std::optional<RouteOutput>& defaultSource,
                                                         const std::optional<RouteOutput>& draftSource);

// Whether a draft may be saved: it has tracks, categories, or is the whole mix.
bool canSave(const PrintDraft& draft);

} // namespace PrintEditorSheet

class PrintEditorSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Set once, by the sheet; the state is made then.
    Q_PROPERTY(
        quenda::ProToolsExportSessionViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* state READ state NOTIFY viewModelChanged)

    // Environment the sheet passes in.
    Q_PROPERTY(int layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged) // LayoutWidth value
    Q_PROPERTY(bool escapeAsksHome READ escapeAsksHome WRITE setEscapeAsksHome NOTIFY escapeAsksHomeChanged)

    // Arrangement and size.
    Q_PROPERTY(bool isSideBySide READ isSideBySide NOTIFY layoutWidthChanged)
    Q_PROPERTY(int minimumWidth READ minimumWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(int idealWidth READ idealWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(int maximumWidth READ maximumWidth NOTIFY layoutWidthChanged) // 0: none
    Q_PROPERTY(int minimumHeight READ minimumHeight NOTIFY layoutWidthChanged)
    Q_PROPERTY(int idealHeight READ idealHeight NOTIFY layoutWidthChanged)
    Q_PROPERTY(int maximumHeight READ maximumHeight NOTIFY layoutWidthChanged)

    // Header and footer.
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editorModeChanged)
    Q_PROPERTY(QString title READ title NOTIFY editorModeChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY editorModeChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftChanged)
    Q_PROPERTY(QString cancelShortcut READ cancelShortcut NOTIFY escapeAsksHomeChanged) // "" for none

    // The favourite star.
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY draftChanged)
    Q_PROPERTY(QString favoriteSymbol READ favoriteSymbol NOTIFY draftChanged)
    Q_PROPERTY(QString favoriteHelp READ favoriteHelp NOTIFY draftChanged)
    Q_PROPERTY(QString favoriteAccessibilityValue READ favoriteAccessibilityValue NOTIFY draftChanged)
    Q_PROPERTY(bool isShowingFavoriteNeedsCategory READ isShowingFavoriteNeedsCategory NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle CONSTANT)
    Q_PROPERTY(QString alertMessage READ alertMessage CONSTANT)
    Q_PROPERTY(QString alertButton READ alertButton CONSTANT)

    // The general group.
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY namePlaceholderChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(QString initialName READ initialName NOTIFY viewModelChanged)
    Q_PROPERTY(QStringList layoutItems READ layoutItems CONSTANT)
    Q_PROPERTY(QString layout READ layoutKey WRITE chooseLayoutKey NOTIFY draftChanged)
    Q_PROPERTY(bool showsMuteCaption READ showsMuteCaption NOTIFY draftChanged)
    Q_PROPERTY(bool showsFullMixCaption READ showsFullMixCaption NOTIFY draftChanged)
    Q_PROPERTY(QString muteCaption READ muteCaption CONSTANT)
    Q_PROPERTY(QString fullMixCaption READ fullMixCaption CONSTANT)

    // The mix source section.
    Q_PROPERTY(QStringList mixSourceKeys READ mixSourceKeys NOTIFY mixSourceChanged)
    Q_PROPERTY(QString mixSource READ mixSourceKey WRITE chooseMixSourceKey NOTIFY mixSourceChanged)
    Q_PROPERTY(bool routesLoading READ routesLoading NOTIFY routesLoadingChanged)

    // The range section's animated inputs.
    Q_PROPERTY(bool isLoadingMarkers READ isLoadingMarkers NOTIFY markersStateChanged)
    Q_PROPERTY(bool hasMarkers READ hasMarkers NOTIFY markersStateChanged)
    Q_PROPERTY(int formatOverrideCount READ formatOverrideCount NOTIFY draftChanged) // -1: none

public:
    explicit PrintEditorSheetModel(QObject* parent = nullptr);
    // C++ makers give the model and, for tests, the idle timers at once.
    explicit PrintEditorSheetModel(ProToolsExportSessionViewModel* viewModel,
                                   PrintEditorSheetIdleTimerFactory timers = {}, QObject* parent = nullptr);
    ~PrintEditorSheetModel() override;

    ProToolsExportSessionViewModel* viewModel() const { return viewModel_; }
    // Once: a second, different model is refused with a warning (the sheet is built anew for
    // each presentation). Taking the model is showing the sheet: the range state is synced
    // from the draft then.
    void setViewModel(ProToolsExportSessionViewModel* viewModel);
    PrintEditorSheetState* state() const { return state_; }

    int layoutWidth() const { return layoutWidth_; }
    void setLayoutWidth(int value);
    bool escapeAsksHome() const { return escapeAsksHome_; }
    void setEscapeAsksHome(bool value);

    bool isSideBySide() const;
    int minimumWidth() const { return isSideBySide() ? 960 : 620; }
    int idealWidth() const { return isSideBySide() ? 1080 : 680; }
    int maximumWidth() const { return isSideBySide() ? 1320 : 0; }
    int minimumHeight() const { return 560; }
    int idealHeight() const { return isSideBySide() ? 640 : 620; }
    int maximumHeight() const { return 860; }

    bool isEditing() const;
    QString title() const;
    QString saveTitle() const;
    bool canSave() const;
    QString cancelShortcut() const;

    bool isFavorite() const;
    QString favoriteSymbol() const;
    QString favoriteHelp() const;
    QString favoriteAccessibilityValue() const;
    bool isShowingFavoriteNeedsCategory() const;
    static QString alertTitle();
    static QString alertMessage();
    static QString alertButton() { return QStringLiteral("OK"); }

    QString namePlaceholder() const;
    QString initialName() const { return initialName_; }
    static QStringList layoutItems();
    QString layoutKey() const;
    void chooseLayoutKey(const QString& key);
    Q_INVOKABLE static QString layoutTitleForKey(const QString& key);
    Q_INVOKABLE bool isLayoutKeyDisabled(const QString& key) const;
    // The menu image: the individual or grouped track layout glyph, 10 points high; empty when
    // it cannot be drawn, and the menu shows the symbol instead.
    Q_INVOKABLE static QString layoutImageForKey(const QString& key);
    // The symbol that stands in for the glyph.
    Q_INVOKABLE static QString layoutSymbolForKey(const QString& key);
    static constexpr double layoutGlyphHeight = 10;
    bool showsMuteCaption() const;
    bool showsFullMixCaption() const;
    static QString muteCaption() { return QStringLiteral("Mute prints render one summed file."); }
    static QString fullMixCaption()
    {
        return QStringLiteral("Full mix: nothing soloed or muted, the whole session is printed.");
    }

    // Sections: "mixSource", "range", "audioFormat".
    Q_INVOKABLE static QString sectionTitle(const QString& section);
    Q_INVOKABLE static QString sectionHelp(const QString& section, bool expanded);
    Q_INVOKABLE static QString sectionAccessibilityValue(bool expanded);
    Q_INVOKABLE bool isSectionExpanded(const QString& section) const;
    Q_INVOKABLE void toggleSection(const QString& section);

    // The mix source menu. Keys: "none", or "<type>:<name>" ("bus", "out", "folder", or "" for
    // an untyped route).
    std::vector<std::optional<RouteOutput>> mixSourceChoices() const;
    QStringList mixSourceKeys() const;
    QString mixSourceKey() const;
    void chooseMixSourceKey(const QString& key); // a key not offered does nothing
    Q_INVOKABLE QString mixSourceTitleForKey(const QString& key) const;
    Q_INVOKABLE QString mixSourceHelpForKey(const QString& key) const; // "" for none
    bool routesLoading() const;
    static QString routeKey(const std::optional<RouteOutput>& route);

    bool isLoadingMarkers() const;
    bool hasMarkers() const;
    int formatOverrideCount() const;

    // --- Actions ----------------------------------------------------------------------------
    // Every change of the name field's text.
    static int maxNameLength() { return maxPrintNameLength; }
    // Past maxNameLength the name is cut (a paste the field did not stop).
    Q_INVOKABLE void mirrorName(const QString& text);
    Q_INVOKABLE void submitName();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void dismissFavoriteAlert();
    // Name, then range (pending idle commits stopped), then the model saves and closes.
    Q_INVOKABLE void save();
    // Closes without committing: pending idle commits stopped, range buffer emptied.
    Q_INVOKABLE void cancel();
    // When the sheet is shown: the range state from the draft.
    Q_INVOKABLE void syncRangeFromDraft();
    // On every change of the session's memory locations.
    void markersChanged();

Q_SIGNALS:
    void viewModelChanged();
    void layoutWidthChanged();
    void escapeAsksHomeChanged();
    void editorModeChanged();
    void draftChanged();
    void alertChanged();
    void namePlaceholderChanged();
    void mixSourceChanged();
    void routesLoadingChanged();
    void markersStateChanged();

private:
    void attach();

    QPointer<ProToolsExportSessionViewModel> viewModel_;
    PrintEditorSheetIdleTimerFactory timers_;
    PrintEditorSheetState* state_ = nullptr;
    int layoutWidth_ = 0; // LayoutWidth::Regular
    bool escapeAsksHome_ = false;
    QString initialName_;
    bool hadMarkers_ = false;
};

} // namespace quenda::exportscreens
