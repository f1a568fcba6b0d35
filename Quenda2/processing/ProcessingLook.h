/*
 * Keeps the wording and the measures of the queue screen in two plain value types that QML reads
 * by property name. Each type declares its properties first and then holds the matching data
 * members, whose initializers set the values, so a default-constructed object is complete and
 * needs no call to fill it. The two types share no state. The properties are constant and have no
 * notify signal, so a QML binding cannot learn of a later change: a value has to be settled before
 * QML sees the object.
 */
#pragma once

// The fixed words and measures of the queue screen and its job rows, as their QML reads them
// (viewModel.texts.emptyTitle, viewModel.metrics.rowPadding, ...). Sizes are in points, times in
// milliseconds.

#include <Quenda2/processing/ProcessingScreenRules.h>
#include <Quenda2/processing/QueueJobRowRules.h>

#include <QObject>
#include <QString>

namespace quenda::processing {

// Adding a text takes two edits, the member with its words and a Q_PROPERTY line that names it; a
// member without the property still compiles but reads as undefined in QML. QML looks the names up
// at run time, so renaming a property gives no C++ error where QML still uses the old name.
// Renaming only the member does fail to build, because the code moc generates refers to it.
struct ProcessingTexts {
    Q_GADGET
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage MEMBER emptyMessage CONSTANT)
    Q_PROPERTY(QString backToHome MEMBER backToHome CONSTANT)
    Q_PROPERTY(QString dismissSummary MEMBER dismissSummary CONSTANT)
    Q_PROPERTY(QString stop MEMBER stop CONSTANT)
    Q_PROPERTY(QString keepRunning MEMBER keepRunning CONSTANT)
    Q_PROPERTY(QString notNow MEMBER notNow CONSTANT)
    Q_PROPERTY(QString stopImport MEMBER stopImport CONSTANT)
    Q_PROPERTY(QString reopen MEMBER reopen CONSTANT)
    Q_PROPERTY(QString reopenHelp MEMBER reopenHelp CONSTANT)
    Q_PROPERTY(QString revealHelp MEMBER revealHelp CONSTANT)
    Q_PROPERTY(QString moveUpHelp MEMBER moveUpHelp CONSTANT)
    Q_PROPERTY(QString moveDownHelp MEMBER moveDownHelp CONSTANT)
    Q_PROPERTY(QString removeHelp MEMBER removeHelp CONSTANT)
    Q_PROPERTY(QString stopHelp MEMBER stopHelp CONSTANT)
    Q_PROPERTY(QString retryRouting MEMBER retryRouting CONSTANT)
    Q_PROPERTY(QString runningElaboration MEMBER runningElaboration CONSTANT)
    Q_PROPERTY(QString revealItem MEMBER revealItem CONSTANT)
    Q_PROPERTY(QString moveUpItem MEMBER moveUpItem CONSTANT)
    Q_PROPERTY(QString moveDownItem MEMBER moveDownItem CONSTANT)
    Q_PROPERTY(QString removeItem MEMBER removeItem CONSTANT)
    Q_PROPERTY(QString stopItem MEMBER stopItem CONSTANT)

public:
    // Q_GADGET leaves the access level at private, so the public label before these members is
    // what lets C++ code read them directly. QStringLiteral lays the characters out at compile
    // time, so creating the struct allocates nothing for these texts.
    QString emptyTitle = QStringLiteral("Your queue is empty");
    QString emptyMessage =
        QStringLiteral("Exports and imports you add to the queue line up here, ready to run in one click.");
    QString backToHome = QStringLiteral("Back to Home");
    QString dismissSummary = QStringLiteral("Dismiss summary");
    QString stop = QStringLiteral("Stop");
    QString keepRunning = QStringLiteral("Keep Running");
    QString notNow = QStringLiteral("Not Now");
    QString stopImport = QStringLiteral("Stop Import");
    QString reopen = QStringLiteral("Reopen");
    QString reopenHelp = QStringLiteral("Reopen this job where you left off");
    QString revealHelp = QStringLiteral("Show in Files");
    QString moveUpHelp = QStringLiteral("Move up in the queue");
    QString moveDownHelp = QStringLiteral("Move down in the queue");
    QString removeHelp = QStringLiteral("Remove from queue");
    QString stopHelp = QStringLiteral("Stop this job");
    QString retryRouting = QStringLiteral("Retry routing");
    // The namespace has to be written out: the member has the same name and hides the constant, so
    // the bare name would refer to the string being initialized. Passing the length means the text
    // need not end in a null character. That length counts UTF-8 bytes, not characters, and is
    // cast because Qt sizes are signed.
    QString runningElaboration = QString::fromUtf8(processing::runningElaboration.data(),
                                                   static_cast<qsizetype>(processing::runningElaboration.size()));
    // The five Item texts cover the same actions as the Help texts but are worded apart: "Stop
    // Job" here, "Stop this job" there, and "Remove from Queue" against "Remove from queue". Only
    // the reveal pair is identical, so a change to that wording has to be made in both members to
    // keep them equal.
    QString revealItem = QStringLiteral("Show in Files");
    QString moveUpItem = QStringLiteral("Move Up");
    QString moveDownItem = QStringLiteral("Move Down");
    QString removeItem = QStringLiteral("Remove from Queue");
    QString stopItem = QStringLiteral("Stop Job");
};

// Lengths, opacities and the scale are qreal, so a value such as 1.5 points is possible, while
// times are int. The numbers stand alone: none is computed from another, so values that depend on
// each other have to be changed together by hand.
struct ProcessingMetrics {
    Q_GADGET
    // The screen.
    Q_PROPERTY(qreal screenPadding MEMBER screenPadding CONSTANT)
    Q_PROPERTY(qreal headerSpacing MEMBER headerSpacing CONSTANT)
    Q_PROPERTY(qreal headerBottomSpacing MEMBER headerBottomSpacing CONSTANT)
    Q_PROPERTY(qreal titleSpacing MEMBER titleSpacing CONSTANT)
    Q_PROPERTY(qreal progressSpacing MEMBER progressSpacing CONSTANT)
    Q_PROPERTY(qreal bannerSpacing MEMBER bannerSpacing CONSTANT)
    Q_PROPERTY(qreal bannerHorizontalPadding MEMBER bannerHorizontalPadding CONSTANT)
    Q_PROPERTY(qreal bannerVerticalPadding MEMBER bannerVerticalPadding CONSTANT)
    Q_PROPERTY(qreal bannerCornerRadius MEMBER bannerCornerRadius CONSTANT)
    Q_PROPERTY(qreal bannerMinimumSpacer MEMBER bannerMinimumSpacer CONSTANT)
    Q_PROPERTY(qreal listSpacing MEMBER listSpacing CONSTANT)
    Q_PROPERTY(qreal listTopPadding MEMBER listTopPadding CONSTANT)
    Q_PROPERTY(qreal listBottomSpacer MEMBER listBottomSpacer CONSTANT)
    Q_PROPERTY(qreal emptySpacing MEMBER emptySpacing CONSTANT)
    Q_PROPERTY(qreal emptyIconSize MEMBER emptyIconSize CONSTANT)
    Q_PROPERTY(qreal emptyIconCornerRadius MEMBER emptyIconCornerRadius CONSTANT)
    Q_PROPERTY(qreal emptyIconFillOpacity MEMBER emptyIconFillOpacity CONSTANT)
    Q_PROPERTY(qreal emptyTextSpacing MEMBER emptyTextSpacing CONSTANT)
    Q_PROPERTY(qreal emptyMessageWidth MEMBER emptyMessageWidth CONSTANT)
    Q_PROPERTY(qreal emptyButtonTopPadding MEMBER emptyButtonTopPadding CONSTANT)
    // A job's row.
    Q_PROPERTY(qreal rowPadding MEMBER rowPadding CONSTANT)
    Q_PROPERTY(qreal rowCornerRadius MEMBER rowCornerRadius CONSTANT)
    Q_PROPERTY(qreal rowHeaderSpacing MEMBER rowHeaderSpacing CONSTANT)
    Q_PROPERTY(qreal rowIconBox MEMBER rowIconBox CONSTANT)
    Q_PROPERTY(qreal rowTitleSpacing MEMBER rowTitleSpacing CONSTANT)
    Q_PROPERTY(qreal rowBadgeSpacing MEMBER rowBadgeSpacing CONSTANT)
    Q_PROPERTY(qreal rowMinimumSpacer MEMBER rowMinimumSpacer CONSTANT)
    Q_PROPERTY(qreal rowControlsSpacing MEMBER rowControlsSpacing CONSTANT)
    Q_PROPERTY(qreal rowControlWidth MEMBER rowControlWidth CONSTANT)
    Q_PROPERTY(qreal movePairWidth MEMBER movePairWidth CONSTANT)
    Q_PROPERTY(qreal movePairSpacing MEMBER movePairSpacing CONSTANT)
    Q_PROPERTY(qreal rowContentIndent MEMBER rowContentIndent CONSTANT)
    Q_PROPERTY(qreal runningTopPadding MEMBER runningTopPadding CONSTANT)
    Q_PROPERTY(qreal outcomeTopPadding MEMBER outcomeTopPadding CONSTANT)
    Q_PROPERTY(qreal outcomeSpacing MEMBER outcomeSpacing CONSTANT)
    Q_PROPERTY(qreal stepsSpacing MEMBER stepsSpacing CONSTANT)
    Q_PROPERTY(qreal stepsDividerPadding MEMBER stepsDividerPadding CONSTANT)
    Q_PROPERTY(qreal planBottomPadding MEMBER planBottomPadding CONSTANT)
    Q_PROPERTY(qreal selectionBorderWidth MEMBER selectionBorderWidth CONSTANT)
    Q_PROPERTY(qreal selectionBorderOpacity MEMBER selectionBorderOpacity CONSTANT)
    Q_PROPERTY(qreal selectionFillOpacity MEMBER selectionFillOpacity CONSTANT)
    Q_PROPERTY(qreal restingMoveOpacity MEMBER restingMoveOpacity CONSTANT)
    Q_PROPERTY(qreal restingRemoveOpacity MEMBER restingRemoveOpacity CONSTANT)
    Q_PROPERTY(qreal restingStopOpacity MEMBER restingStopOpacity CONSTANT)
    Q_PROPERTY(qreal disabledArrowOpacity MEMBER disabledArrowOpacity CONSTANT)
    Q_PROPERTY(qreal insertionScale MEMBER insertionScale CONSTANT)
    // Motion.
    Q_PROPERTY(qreal entranceOffset MEMBER entranceOffset CONSTANT)
    Q_PROPERTY(int entranceStaggerMs MEMBER entranceStaggerMs CONSTANT)
    Q_PROPERTY(int reducedEntranceMs MEMBER reducedEntranceMs CONSTANT)
    Q_PROPERTY(int headerFadeMs MEMBER headerFadeMs CONSTANT)
    Q_PROPERTY(int processingEaseMs MEMBER processingEaseMs CONSTANT)
    Q_PROPERTY(int shortEaseMs MEMBER shortEaseMs CONSTANT)

public:
    qreal screenPadding = 30;
    qreal headerSpacing = 14;
    qreal headerBottomSpacing = 22;
    qreal titleSpacing = 3;
    qreal progressSpacing = 12;
    qreal bannerSpacing = 10;
    qreal bannerHorizontalPadding = 14;
    qreal bannerVerticalPadding = 10;
    qreal bannerCornerRadius = 12;
    qreal bannerMinimumSpacer = 8;
    qreal listSpacing = 10;
    qreal listTopPadding = 2;
    qreal listBottomSpacer = 96;
    qreal emptySpacing = 18;
    qreal emptyIconSize = 68;
    qreal emptyIconCornerRadius = 18;
    // Opacities here are fractions from 0, invisible, to 1, solid, so 0.18 lets 18 percent of the
    // fill show.
    qreal emptyIconFillOpacity = 0.18;
    qreal emptyTextSpacing = 6;
    qreal emptyMessageWidth = 360;
    qreal emptyButtonTopPadding = 2;
    qreal rowPadding = 16;
    qreal rowCornerRadius = 16;
    qreal rowHeaderSpacing = 12;
    // Feeds rowContentIndent: 22 for the box plus 12 for rowHeaderSpacing gives its 34. Change
    // either one without the indent and the content below the header no longer lines up with the
    // title.
    qreal rowIconBox = 22;
    qreal rowTitleSpacing = 4;
    qreal rowBadgeSpacing = 8;
    qreal rowMinimumSpacer = 12;
    qreal rowControlsSpacing = 8;
    qreal rowControlWidth = 22;
    // Two equal parts with movePairSpacing between them get (40 - 2) / 2 = 19 points each, less
    // than the 22 of rowControlWidth. A wider gap takes its room from them unless this width grows
    // too.
    qreal movePairWidth = 40;
    qreal movePairSpacing = 2;
    qreal rowContentIndent = 34; // the icon box and the header's gap: the title column's edge
    qreal runningTopPadding = 12;
    qreal outcomeTopPadding = 10;
    qreal outcomeSpacing = 8;
    qreal stepsSpacing = 8;
    qreal stepsDividerPadding = 12;
    qreal planBottomPadding = 2;
    qreal selectionBorderWidth = 1.5;
    qreal selectionBorderOpacity = 0.65;
    qreal selectionFillOpacity = 0.07;
    qreal restingMoveOpacity = 0.35;
    qreal restingRemoveOpacity = 0.35;
    qreal restingStopOpacity = 0.3;
    // Has to stay below restingMoveOpacity, or a disabled arrow would look no fainter than an
    // enabled one at rest.
    qreal disabledArrowOpacity = 0.15;
    // A factor, not a length: 1 is full size, so at 0.97 something 400 points wide measures 388.
    qreal insertionScale = 0.97;
    qreal entranceOffset = 8;
    // Whole milliseconds. A time entered in seconds, such as 0.25, would be cut to 0 by the int.
    int entranceStaggerMs = 40;
    int reducedEntranceMs = 250;
    int headerFadeMs = 220;
    int processingEaseMs = 250;
    int shortEaseMs = 200;
};

} // namespace quenda::processing
