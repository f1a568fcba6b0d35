#pragma once

// The prints list of the export screen over the export model: the favourite and custom sections
// with their rows, the section headers, the warning banners, the column layout from the list's
// width, selection, the rows' actions, the keyboard delete confirmation, the reveal of a print
// just created, the reload of the session and the report of imported prints. The QML lays this
// out; every rule and text is here.

#include <Quenda2/export/PrintNameLimit.h>
#include <Quenda2/export/PrintsListColumns.h>
#include <Quenda2/export/PrintsListRows.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PrintPreviewController.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace quenda::exportscreens {

// What the space bar does in the prints list, in the order the list chooses.
enum class PrintsListSpaceCommand { none, pausePreview, previewSelectedPrint, resumePreview };

class PrintsListViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(quenda::exportscreens::PrintsListRows* favoriteRows READ favoriteRows CONSTANT)
    Q_PROPERTY(quenda::exportscreens::PrintsListRows* customRows READ customRows CONSTANT)
    Q_PROPERTY(bool hasPrints READ hasPrints NOTIFY listChanged)
    Q_PROPERTY(bool hasFavorites READ hasFavorites NOTIFY listChanged)
    Q_PROPERTY(bool hasCustomPrints READ hasCustomPrints NOTIFY listChanged)
    Q_PROPERTY(QString favoritesHeaderTitle READ favoritesHeaderTitle NOTIFY listChanged)
    Q_PROPERTY(QString customHeaderTitle READ customHeaderTitle NOTIFY listChanged)
    Q_PROPERTY(QString favoritesHeaderAccessibleLabel READ favoritesHeaderAccessibleLabel NOTIFY listChanged)
    Q_PROPERTY(QString customHeaderAccessibleLabel READ customHeaderAccessibleLabel NOTIFY listChanged)
    Q_PROPERTY(bool isFavoritesExpanded READ isFavoritesExpanded NOTIFY expansionChanged)
    Q_PROPERTY(bool isCustomExpanded READ isCustomExpanded NOTIFY expansionChanged)
    Q_PROPERTY(double createRowTopPadding READ createRowTopPadding NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)
    Q_PROPERTY(QString sessionSwitchNotice READ sessionSwitchNotice NOTIFY bannersChanged)
    Q_PROPERTY(QStringList sessionSwitchMessages READ sessionSwitchMessages NOTIFY bannersChanged)
    Q_PROPERTY(QStringList problemLines READ problemLines NOTIFY bannersChanged)
    Q_PROPERTY(QString reloadTitle READ reloadTitle CONSTANT)
    Q_PROPERTY(QString reloadHelp READ reloadHelp CONSTANT)
    Q_PROPERTY(bool isReloading READ isReloading NOTIFY isReloadingChanged)
    Q_PROPERTY(QString projectAudioFormatSummary READ projectAudioFormatSummary NOTIFY listChanged)
    Q_PROPERTY(bool showsSourceMenu READ showsSourceMenu NOTIFY columnsChanged)
    Q_PROPERTY(bool showsFormatWords READ showsFormatWords NOTIFY columnsChanged)
    Q_PROPERTY(bool showsRangeAlways READ showsRangeAlways NOTIFY columnsChanged)
    Q_PROPERTY(bool pinsName READ pinsName NOTIFY columnsChanged)
    Q_PROPERTY(bool showsAudioFormat READ showsAudioFormat NOTIFY columnsChanged)
    Q_PROPERTY(bool animatesColumns READ animatesColumns NOTIFY columnsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY listChanged)
    Q_PROPERTY(QString singleSelectedPrintID READ singleSelectedPrintID NOTIFY listChanged)
    Q_PROPERTY(bool isEditorPresented READ isEditorPresented NOTIFY editorPresentedChanged)
    Q_PROPERTY(bool canDeleteWithKeyboard READ canDeleteWithKeyboard NOTIFY keyboardDeleteChanged)
    Q_PROPERTY(bool isConfirmingKeyboardDelete READ isConfirmingKeyboardDelete NOTIFY keyboardDeleteChanged)
    Q_PROPERTY(QString keyboardDeleteTitle READ keyboardDeleteTitle NOTIFY keyboardDeleteChanged)
    Q_PROPERTY(QString keyboardDeleteButtonTitle READ keyboardDeleteButtonTitle NOTIFY keyboardDeleteChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
    Q_PROPERTY(QString justCreatedID READ justCreatedID NOTIFY justCreatedIDChanged)
    Q_PROPERTY(QString renamingPrintID READ renamingPrintID NOTIFY renamingChanged)
    Q_PROPERTY(QString confirmingDeletePrintID READ confirmingDeletePrintID NOTIFY rowDeleteChanged)
    Q_PROPERTY(QString rowDeleteTitle READ rowDeleteTitle NOTIFY rowDeleteChanged)
    Q_PROPERTY(QString rowDeleteButtonTitle READ rowDeleteButtonTitle NOTIFY rowDeleteChanged)
    Q_PROPERTY(bool showsImportReport READ showsImportReport NOTIFY importReportChanged)
    Q_PROPERTY(QString importReportTitle READ importReportTitle CONSTANT)
    Q_PROPERTY(QString importReportMessage READ importReportMessage NOTIFY importReportChanged)
    Q_PROPERTY(QString importReportButtonTitle READ importReportButtonTitle CONSTANT)
    Q_PROPERTY(quenda::PrintPreviewController* preview READ preview NOTIFY previewChanged)
    Q_PROPERTY(bool hasSpaceCommand READ hasSpaceCommand NOTIFY spaceCommandChanged)
    Q_PROPERTY(QString spaceCommandTitle READ spaceCommandTitle NOTIFY spaceCommandChanged)
    // Pro Tools could not be reached to undo a preview: the session may still hold its solos or
    // mutes (one line while that lasts, none otherwise).
    Q_PROPERTY(QStringList previewRestoreMessages READ previewRestoreMessages NOTIFY bannersChanged)

public:
    // The waits of the reveal of a created print: before scrolling and lighting its outline, and
    // how long the outline stays lit.
    static constexpr std::chrono::milliseconds revealDelay{350};
    static constexpr std::chrono::milliseconds outlineDuration{1600};
    // How long the preview bar's collapse runs before the controller's panel closes.
    static constexpr std::chrono::milliseconds closePanelDelay{280};

    explicit PrintsListViewModel(QObject* parent = nullptr);
    ~PrintsListViewModel() override;

    ProToolsExportSessionViewModel* model() const { return model_; }
    void setModel(ProToolsExportSessionViewModel* model);
    // Where the reveal waits; the process's real sleeper unless a test gives its own.
    // Set both before the model: the preview controller is made with them.
    void setSleeper(sk::Sleeper* sleeper) { sleeper_ = sleeper ? sleeper : &sk::systemSleeper(); }
    void setClock(sk::Clock* clock) { clock_ = clock ? clock : &sk::systemClock(); }

    PrintsListRows* favoriteRows() const { return favoriteRows_; }
    PrintsListRows* customRows() const { return customRows_; }
    bool hasPrints() const;
    bool hasFavorites() const { return favoriteRows_->count() > 0; }
    bool hasCustomPrints() const { return customRows_->count() > 0; }
    QString favoritesHeaderTitle() const;
    QString customHeaderTitle() const;
    QString favoritesHeaderAccessibleLabel() const;
    QString customHeaderAccessibleLabel() const;
    // "<title> (<count>)" and "<title>, <count> prints".
    static QString headerTitle(const QString& title, int count);
    static QString headerAccessibleLabel(const QString& title, int count);
    bool isFavoritesExpanded() const;
    bool isCustomExpanded() const;
    double createRowTopPadding() const { return hasCustomPrints() ? 0 : 7; }
    static QString emptyTitle();
    static QString emptyMessage();
    QString sessionSwitchNotice() const;
    QStringList sessionSwitchMessages() const;
    QStringList problemLines() const;
    static QString reloadTitle();
    static QString reloadHelp();
    bool isReloading() const { return isReloading_; }
    QString projectAudioFormatSummary() const;

    const PrintsTableColumns& columns() const { return columns_; }
    bool showsSourceMenu() const { return columns_.showsSourceMenu; }
    bool showsFormatWords() const { return columns_.showsFormatWords; }
    bool showsRangeAlways() const { return columns_.showsRangeAlways; }
    bool pinsName() const { return columns_.pinsName; }
    bool showsAudioFormat() const { return columns_.showsAudioFormat; }
    // Whether the last change of the columns should animate (not the first measurement, not
    // under reduced motion).
    bool animatesColumns() const { return animatesColumns_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    std::optional<double> lastMeasuredWidth() const { return lastMeasuredWidth_; }

    int selectedCount() const;
    QString singleSelectedPrintID() const;
    bool isEditorPresented() const;
    bool anyPrintHasRange() const;

    bool canDeleteWithKeyboard() const;
    bool isConfirmingKeyboardDelete() const { return isConfirmingKeyboardDelete_; }
    QString keyboardDeleteTitle() const;
    QString keyboardDeleteButtonTitle() const;
    static QString deleteMessage();

    QString justCreatedID() const;
    bool showsImportReport() const;
    static QString importReportTitle();
    QString importReportMessage() const;
    static QString importReportButtonTitle();

    // The list's measured width; 0 or less is ignored.
    Q_INVOKABLE void measureWidth(double width);
    Q_INVOKABLE void toggleFavoritesExpanded();
    Q_INVOKABLE void toggleCustomExpanded();

    // The rows' actions, by print id.
    Q_INVOKABLE void select(const QString& printID, bool extend);
    Q_INVOKABLE void edit(const QString& printID);
    Q_INVOKABLE void rename(const QString& printID, const QString& name);
    Q_INVOKABLE void toggleFavorite(const QString& printID);
    Q_INVOKABLE void toggleMode(const QString& printID);
    Q_INVOKABLE void toggleIndividualTracks(const QString& printID);
    // The option at `index` of the row's mix-source menu.
    Q_INVOKABLE void chooseMixSource(const QString& printID, int index);
    // The row's own delete confirmation: the selection when the row is selected among several,
    // else the row's print alone.
    Q_INVOKABLE void confirmRowDelete(const QString& printID);
    // The row's confirmation: asked by its destructive menu item, answered or dismissed.
    Q_INVOKABLE void requestRowDelete(const QString& printID);
    Q_INVOKABLE void confirmRequestedRowDelete();
    Q_INVOKABLE void dismissRowDelete();
    QString confirmingDeletePrintID() const;
    QString rowDeleteTitle() const;
    QString rowDeleteButtonTitle() const;
    // Renaming one row: a double-click starts it, Return or a focus loss commits the typed text
    // as it is (the model trims it), Escape cancels.
    QString renamingPrintID() const;
    Q_INVOKABLE void beginRename(const QString& printID);
    // The name past maxNameLength characters is cut.
    Q_INVOKABLE void commitRename(const QString& printID, const QString& text);
    static int maxNameLength() { return maxPrintNameLength; }
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void createPrint();

    // The Delete key, the confirmation's destructive button and its dismissal.
    Q_INVOKABLE void requestKeyboardDelete();
    Q_INVOKABLE void confirmKeyboardDelete();
    Q_INVOKABLE void dismissKeyboardDelete();

    // The banner's "Reload": the session's custom prints dropped, then the session read again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void dismissImportReport();

    // --- The preview ---
    // The list's controller; none without a model.
    PrintPreviewController* preview() const { return preview_; }
    // The row's preview button: starting a preview of another print folds this row's tracks
    // panel first; the controller decides between start, pause, resume and stop.
    Q_INVOKABLE void togglePreview(const QString& printID);
    // The row's tracks pill (only for a print with tracks): opening the panel closes the row's
    // preview panel.
    Q_INVOKABLE void toggleTracks(const QString& printID);
    // The bar's stop button: the bar folds at once, the controller's panel closes once the fold
    // has run (at once under reduced motion).
    Q_INVOKABLE void closePreviewBar(const QString& printID);
    PrintsListSpaceCommand spaceCommand() const;
    bool hasSpaceCommand() const { return spaceCommand() != PrintsListSpaceCommand::none; }
    QString spaceCommandTitle() const;
    Q_INVOKABLE void performSpaceCommand();
    QStringList previewRestoreMessages() const;

Q_SIGNALS:
    void modelChanged();
    void listChanged();
    void expansionChanged();
    void bannersChanged();
    void isReloadingChanged();
    void columnsChanged();
    void reduceMotionChanged();
    void editorPresentedChanged();
    void keyboardDeleteChanged();
    void justCreatedIDChanged();
    void importReportChanged();
    void renamingChanged();
    void rowDeleteChanged();
    // The print editor was asked to open (the model's isEditorPresented follows).
    void editorRequested();
    // Scroll so that the row of this print is centred.
    void revealRequested(const QString& printID);
    void reloadFinished();
    void previewChanged();
    void spaceCommandChanged();

private:
    void rebuildRows();
    void updateColumns(double width, bool atOnce);
    void revealCreatedPrint(const QUuid& id);
    static QCoro::Task<void> runReveal(QPointer<PrintsListViewModel> self, sk::Sleeper& sleeper, QUuid id,
                                       std::stop_token stop);
    static QCoro::Task<void> runReload(QPointer<PrintsListViewModel> self,
                                       QPointer<ProToolsExportSessionViewModel> model, std::stop_token stop);
    const Print* printWithID(const QString& printID) const;
    void setJustCreatedID(std::optional<QUuid> id);
    // The preview (PrintsListViewModelPreview.cpp).
    struct RowPanels {
        bool tracksExpanded = false;
        bool waveformShown = false;
        bool panelShown = false; // the last seen isPreviewPanelShown, whose changes the bar follows
    };
    void makePreview();
    RowPanels& panelsFor(const QUuid& id);
    void schedulePreviewObservation();
    void observePreview();

    QPointer<ProToolsExportSessionViewModel> model_;
    std::vector<QMetaObject::Connection> connections_;
    PrintsListRows* favoriteRows_;
    PrintsListRows* customRows_;
    sk::Sleeper* sleeper_;
    sk::Clock* clock_;
    PrintPreviewController* preview_ = nullptr; // a child
    std::vector<QMetaObject::Connection> previewConnections_;
    std::map<QUuid, RowPanels> rowPanels_;
    bool previewObservationQueued_ = false;
    PrintsTableColumns columns_ = PrintsTableColumns::allShown();
    bool animatesColumns_ = false;
    bool reduceMotion_ = false;
    std::optional<double> lastMeasuredWidth_;
    bool lastAnyPrintHasRange_ = false;
    bool isConfirmingKeyboardDelete_ = false;
    std::optional<QUuid> justCreatedID_;
    bool isReloading_ = false;
    std::optional<QUuid> renamingID_;
    std::optional<QUuid> confirmingDeleteID_;
    sk::TaskHandle<void> revealTask_;
    sk::TaskHandle<void> reloadTask_;
};

} // namespace quenda::exportscreens
