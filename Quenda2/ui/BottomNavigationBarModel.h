#pragma once

// The paged bar at the bottom of the step-by-step screens: which page is shown, what the
// primary button reads and whether it is enabled, what fills the back slot, whether the
// secondary button is shown, and the forward and back steps that report every page change to
// the host. The bar tracks its own page, or follows a page imposed by the host.
//
// Every input takes effect when it changes, the page count and the host's functions included.
// Host functions can be given from C++ (setOnClick, setPageActionLabel, ...) or from QML as
// JavaScript functions (clickAction, pageActionLabel, ...; QML cannot name a property "onClick").
// A host whose page functions answer differently without being replaced calls refresh().
// Main thread only; every action calls the host's functions synchronously.

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace quenda::ui {

// The bar's measures in points (the look before the glass one): chrome padding, the page pills,
// the spacings of its groups and the status tab of the compact row.
struct BottomBarMetrics {
    Q_GADGET
    Q_PROPERTY(qreal chromeHorizontalPadding MEMBER chromeHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal chromeVerticalPadding MEMBER chromeVerticalPadding CONSTANT)
    Q_PROPERTY(qreal pillsMinimumGap MEMBER pillsMinimumGap CONSTANT)
    Q_PROPERTY(qreal pillWidth MEMBER pillWidth CONSTANT)
    Q_PROPERTY(qreal pillHeight MEMBER pillHeight CONSTANT)
    Q_PROPERTY(qreal pillCornerRadius MEMBER pillCornerRadius CONSTANT)
    Q_PROPERTY(qreal pillSpacing MEMBER pillSpacing CONSTANT)
    Q_PROPERTY(qreal leadingSpacing MEMBER leadingSpacing CONSTANT)
    Q_PROPERTY(qreal controlsSpacing MEMBER controlsSpacing CONSTANT)
    Q_PROPERTY(qreal rowSpacing MEMBER rowSpacing CONSTANT)
    Q_PROPERTY(qreal compactMinimumSpacer MEMBER compactMinimumSpacer CONSTANT)
    Q_PROPERTY(qreal tabHorizontalPadding MEMBER tabHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal tabTopPadding MEMBER tabTopPadding CONSTANT)
    Q_PROPERTY(qreal tabBottomPadding MEMBER tabBottomPadding CONSTANT)
    Q_PROPERTY(qreal tabCornerRadius MEMBER tabCornerRadius CONSTANT)
    Q_PROPERTY(qreal tabLift MEMBER tabLift CONSTANT)
    Q_PROPERTY(qreal tabTrailingPadding MEMBER tabTrailingPadding CONSTANT)
    Q_PROPERTY(QColor statusTabFill MEMBER statusTabFill CONSTANT)
public:
    qreal chromeHorizontalPadding = 26;
    qreal chromeVerticalPadding = 15;
    qreal pillsMinimumGap = 12;
    qreal pillWidth = 25;
    qreal pillHeight = 7;
    qreal pillCornerRadius = 12; // larger than half the height: the pill is a capsule
    qreal pillSpacing = 5;
    qreal leadingSpacing = 10;
    qreal controlsSpacing = 8;
    qreal rowSpacing = 8; // the platform's default spacing between the wide row's groups
    qreal compactMinimumSpacer = 8;
    qreal tabHorizontalPadding = 12;
    qreal tabTopPadding = 7;
    qreal tabBottomPadding = 6;
    qreal tabCornerRadius = 9;
    qreal tabLift = 0;
    qreal tabTrailingPadding = 26;
    QColor statusTabFill = QColor(28, 28, 28); // white 28/255 of the dark scheme, opaque
};

class BottomNavigationBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Inputs. Optional texts and currentPage read as absent until set; assigning undefined in
    // QML (or calling the reset) makes them absent again.
    Q_PROPERTY(int maxPages READ maxPages WRITE setMaxPages NOTIFY inputsChanged)
    Q_PROPERTY(QString finalActionLabel READ finalActionLabel WRITE setFinalActionLabel RESET resetFinalActionLabel
                   NOTIFY inputsChanged)
    Q_PROPERTY(bool isFinalActionDisabled READ isFinalActionDisabled WRITE setFinalActionDisabled NOTIFY inputsChanged)
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText RESET resetStatusText NOTIFY inputsChanged)
    Q_PROPERTY(QString secondaryActionLabel READ secondaryActionLabel WRITE setSecondaryActionLabel RESET
                   resetSecondaryActionLabel NOTIFY inputsChanged)
    Q_PROPERTY(bool isSecondaryDisabled READ isSecondaryDisabled WRITE setSecondaryDisabled NOTIFY inputsChanged)
    Q_PROPERTY(bool showsPageIndicator READ showsPageIndicator WRITE setShowsPageIndicator NOTIFY inputsChanged)
    Q_PROPERTY(
        bool showsNavigationButton READ showsNavigationButton WRITE setShowsNavigationButton NOTIFY inputsChanged)
    // -1 while absent; a negative value written makes it absent.
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage RESET resetCurrentPage NOTIFY inputsChanged)

    // Host functions from QML: (page) => void, () => void, (page) => string or undefined, (page) => bool.
    Q_PROPERTY(QJSValue clickAction READ clickAction WRITE setClickAction NOTIFY inputsChanged)
    Q_PROPERTY(QJSValue finalAction READ finalAction WRITE setFinalAction NOTIFY inputsChanged)
    Q_PROPERTY(QJSValue secondaryAction READ secondaryAction WRITE setSecondaryAction NOTIFY inputsChanged)
    Q_PROPERTY(QJSValue exitBackAction READ exitBackAction WRITE setExitBackAction NOTIFY inputsChanged)
    Q_PROPERTY(QJSValue pageActionLabel READ pageActionLabel WRITE setPageActionLabel NOTIFY inputsChanged)
    Q_PROPERTY(
        QJSValue isPageActionDisabled READ isPageActionDisabled WRITE setIsPageActionDisabled NOTIFY inputsChanged)

    // The window's environment, bound by the view.
    Q_PROPERTY(bool escapeAsksHome READ escapeAsksHome WRITE setEscapeAsksHome NOTIFY inputsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
    Q_PROPERTY(bool usesPanelChrome READ usesPanelChrome WRITE setUsesPanelChrome NOTIFY inputsChanged)

    // State and what the view shows, derived from it on every read.
    Q_PROPERTY(int indicatorPage READ indicatorPage NOTIFY displayChanged)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY displayChanged)
    Q_PROPERTY(bool isLastPage READ isLastPage NOTIFY displayChanged)
    Q_PROPERTY(int pillCount READ pillCount NOTIFY displayChanged)
    Q_PROPERTY(QString pageIndicatorLabel READ pageIndicatorLabel NOTIFY displayChanged)
    Q_PROPERTY(bool showsStatusText READ showsStatusText NOTIFY displayChanged)
    Q_PROPERTY(bool showsLeadingHomeButton READ showsLeadingHomeButton NOTIFY displayChanged)
    Q_PROPERTY(BackSlot backSlot READ backSlot NOTIFY displayChanged)
    Q_PROPERTY(QString backSystemImage READ backSystemImage CONSTANT)
    Q_PROPERTY(QString backName READ backName CONSTANT)
    Q_PROPERTY(QString backHelp READ backHelp NOTIFY displayChanged)
    Q_PROPERTY(bool backTakesEscape READ backTakesEscape NOTIFY displayChanged)
    Q_PROPERTY(bool showsSecondaryButton READ showsSecondaryButton NOTIFY displayChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY displayChanged)
    Q_PROPERTY(bool isPrimaryDisabled READ isPrimaryDisabled NOTIFY displayChanged)
    Q_PROPERTY(bool animatesPageChanges READ animatesPageChanges NOTIFY displayChanged)
    Q_PROPERTY(bool slotsMoveFromTrailingEdge READ slotsMoveFromTrailingEdge NOTIFY displayChanged)
    Q_PROPERTY(quenda::ui::BottomBarMetrics metrics READ metrics CONSTANT)

public:
    // What fills the back slot of the controls group (capitalised, as QML reads enumerators).
    enum class BackSlot {
        None,         // no back slot at all, or nothing in it (the panel chrome's home button leads)
        ExitBack,     // "Back to where you were": leaves the flow through the host's exit
        PreviousStep, // "Back to the previous step"
        Home,         // the bar's home button (shown when the screen offers going home)
    };
    Q_ENUM(BackSlot)

    explicit BottomNavigationBarModel(QObject* parent = nullptr);

    int maxPages() const { return maxPages_; }
    QString finalActionLabel() const { return finalActionLabel_.value_or(QString()); }
    bool isFinalActionDisabled() const { return isFinalActionDisabled_; }
    QString statusText() const { return statusText_.value_or(QString()); }
    QString secondaryActionLabel() const { return secondaryActionLabel_.value_or(QString()); }
    bool isSecondaryDisabled() const { return isSecondaryDisabled_; }
    bool showsPageIndicator() const { return showsPageIndicator_; }
    bool showsNavigationButton() const { return showsNavigationButton_; }
    int currentPage() const { return currentPage_ ? *currentPage_ : -1; }
    bool escapeAsksHome() const { return escapeAsksHome_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool usesPanelChrome() const { return usesPanelChrome_; }

    void setMaxPages(int maxPages);
    void setFinalActionLabel(const QString& label);
    void resetFinalActionLabel();
    void setFinalActionDisabled(bool disabled);
    void setStatusText(const QString& text);
    void resetStatusText();
    void setSecondaryActionLabel(const QString& label);
    void resetSecondaryActionLabel();
    void setSecondaryDisabled(bool disabled);
    void setShowsPageIndicator(bool shows);
    void setShowsNavigationButton(bool shows);
    void setCurrentPage(int page);
    void resetCurrentPage();
    void setEscapeAsksHome(bool on);
    void setReduceMotion(bool on);
    void setUsesPanelChrome(bool on);

    // Host functions from C++; an empty function makes the input absent.
    void setOnClick(std::function<void(int)> onClick);
    void setOnFinalAction(std::function<void()> onFinalAction);
    void setOnSecondaryAction(std::function<void()> onSecondaryAction);
    void setOnExitBack(std::function<void()> onExitBack);
    void setPageActionLabel(std::function<std::optional<QString>(int)> pageActionLabel);
    void setIsPageActionDisabled(std::function<bool(int)> isPageActionDisabled);

    QJSValue clickAction() const { return clickActionValue_; }
    QJSValue finalAction() const { return finalActionValue_; }
    QJSValue secondaryAction() const { return secondaryActionValue_; }
    QJSValue exitBackAction() const { return exitBackActionValue_; }
    QJSValue pageActionLabel() const { return pageActionLabelValue_; }
    QJSValue isPageActionDisabled() const { return isPageActionDisabledValue_; }
    void setClickAction(const QJSValue& action);
    void setFinalAction(const QJSValue& action);
    void setSecondaryAction(const QJSValue& action);
    void setExitBackAction(const QJSValue& action);
    void setPageActionLabel(const QJSValue& function);
    void setIsPageActionDisabled(const QJSValue& function);

    int indicatorPage() const { return indicatorPage_; }
    int shownPage() const;
    bool isLastPage() const;
    int pillCount() const;
    Q_INVOKABLE bool isPillFilled(int index) const;
    QString pageIndicatorLabel() const;
    bool showsStatusText() const { return statusText_.has_value(); }
    bool showsLeadingHomeButton() const { return usesPanelChrome_; }
    BackSlot backSlot() const;
    static QString backSystemImage() { return QStringLiteral("chevron.left"); }
    static QString backName() { return QStringLiteral("Back"); }
    QString backHelp() const;
    bool backTakesEscape() const;
    bool showsSecondaryButton() const;
    QString primaryLabel() const;
    bool isPrimaryDisabled() const;
    bool animatesPageChanges() const { return !reduceMotion_; }
    bool slotsMoveFromTrailingEdge() const { return !reduceMotion_; }

    // The primary button: the final action on the last page when there is one, else the next
    // page (the same page again on the last), reported through onClick. Nothing while disabled.
    Q_INVOKABLE void forward();
    // The previous-step button: one page back (0 stays 0), reported through onClick.
    Q_INVOKABLE void back();
    // The exit-back button: the host's way out of the flow.
    Q_INVOKABLE void exitBack();
    // The secondary button, while it is shown and enabled.
    Q_INVOKABLE void secondary();
    // Return: the primary button unless it is disabled. True when it acted.
    Q_INVOKABLE bool pressReturn();
    // Escape: the back button in either form unless Escape is left to the host. True when it acted.
    Q_INVOKABLE bool pressEscape();
    // Re-reads the host's page functions.
    Q_INVOKABLE void refresh();

    static BottomBarMetrics metrics() { return {}; }

    // The ideal width of the wide row's leading group: the host's content when given, then the
    // status text when there is one, 10 points apart.
    Q_INVOKABLE qreal leadingGroupWidth(bool hasLeadingContent, qreal leadingContentWidth, qreal statusTextWidth) const;
    // The ideal width of the wide row in its chrome, from the ideal widths of the leading group,
    // the page pills and the controls group: the centred three-slot row with the pills, else
    // leading group, spacer and controls side by side.
    Q_INVOKABLE qreal wideRowIdealWidth(qreal leadingWidth, qreal pillsWidth, qreal controlsWidth) const;
    // The either-or choice of row: the wide row when its ideal width fits the offered width.
    Q_INVOKABLE static bool fitsWideRow(qreal wideRowIdealWidth, qreal offeredWidth);

signals:
    void inputsChanged();
    void displayChanged();

private:
    void changed();
    void moveTo(int page);
    void setOptional(std::optional<QString>& field, std::optional<QString> value);
    std::function<void()> actionFrom(const QJSValue& value, const char* name);

    int maxPages_ = 1;
    std::optional<QString> finalActionLabel_;
    bool isFinalActionDisabled_ = false;
    std::optional<QString> statusText_;
    std::optional<QString> secondaryActionLabel_;
    bool isSecondaryDisabled_ = false;
    bool showsPageIndicator_ = true;
    bool showsNavigationButton_ = true;
    std::optional<int> currentPage_;
    bool escapeAsksHome_ = false;
    bool reduceMotion_ = false;
    bool usesPanelChrome_ = false;

    std::function<void(int)> onClick_;
    std::function<void()> onFinalAction_;
    std::function<void()> onSecondaryAction_;
    std::function<void()> onExitBack_;
    std::function<std::optional<QString>(int)> pageActionLabel_;
    std::function<bool(int)> isPageActionDisabled_;
    QJSValue clickActionValue_;
    QJSValue finalActionValue_;
    QJSValue secondaryActionValue_;
    QJSValue exitBackActionValue_;
    QJSValue pageActionLabelValue_;
    QJSValue isPageActionDisabledValue_;

    int indicatorPage_ = 0;
};

} // namespace quenda::ui
