#pragma once
// The Placement card as the screen binds it: the Import At and Place Tracks pickers, the note or
// warning under each choice, the marker and anchor pickers, and the spot position entry with its
// format menu and digit parts. Choices that need Pro Tools start their read through the reads
// the page gives. Main thread.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

#include <optional>
#include <string>

namespace quenda {

class ImportSessionReads;

class ImportPlacementViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList importAtChoices READ importAtChoices CONSTANT)
    Q_PROPERTY(int importAtIndex READ importAtIndex WRITE setImportAtIndex NOTIFY changed)
    // "sessionStart", "selection", "marker" or "spot": which section shows under Import At.
    Q_PROPERTY(QString importAt READ importAt NOTIFY changed)
    // A note's kind: "note", "warning" or "" (nothing to show).
    Q_PROPERTY(QString selectionKind READ selectionKind NOTIFY changed)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed)
    Q_PROPERTY(bool showsMarkerPicker READ showsMarkerPicker NOTIFY changed)
    Q_PROPERTY(QStringList markerTitles READ markerTitles NOTIFY changed)
    Q_PROPERTY(int markerIndex READ markerIndex WRITE setMarkerIndex NOTIFY changed)
    Q_PROPERTY(QString markerTitle READ markerTitle NOTIFY changed)
    Q_PROPERTY(QString markerWarning READ markerWarning NOTIFY changed)
    Q_PROPERTY(QStringList placeTracksChoices READ placeTracksChoices NOTIFY changed)
    Q_PROPERTY(int placeTracksIndex READ placeTracksIndex WRITE setPlaceTracksIndex NOTIFY changed)
    Q_PROPERTY(bool belowATrack READ belowATrack NOTIFY changed)
    Q_PROPERTY(QString belowATrackNote READ belowATrackNote NOTIFY changed)
    Q_PROPERTY(bool showsAnchorPicker READ showsAnchorPicker NOTIFY changed)
    Q_PROPERTY(QStringList anchorTitles READ anchorTitles NOTIFY changed)
    Q_PROPERTY(int anchorIndex READ anchorIndex WRITE setAnchorIndex NOTIFY changed)
    Q_PROPERTY(QString anchorTitle READ anchorTitle NOTIFY changed)
    Q_PROPERTY(bool isRereadingAnchors READ isRereadingAnchors NOTIFY changed)
    Q_PROPERTY(QString anchorsRereadTooltip READ anchorsRereadTooltip CONSTANT)
    Q_PROPERTY(QString anchorKind READ anchorKind NOTIFY changed)
    Q_PROPERTY(QString anchorText READ anchorText NOTIFY changed)
    // The spot position entry.
    Q_PROPERTY(QString spotPosition READ spotPosition NOTIFY changed)
    Q_PROPERTY(bool offersBarsBeats READ offersBarsBeats WRITE setOffersBarsBeats NOTIFY changed)
    Q_PROPERTY(QStringList spotFormats READ spotFormats CONSTANT)
    Q_PROPERTY(int spotFormatIndex READ spotFormatIndex WRITE setSpotFormatIndex NOTIFY changed)
    // The three parts shown: each a map of label, separator (before it), min, max, digits, width,
    // value and text (the value with zeros in front up to its digits).
    Q_PROPERTY(QVariantList spotParts READ spotParts NOTIFY changed)

public:
    // `model` must outlive the view model; `reads`, when given, too.
    explicit ImportPlacementViewModel(ProToolsImportSessionViewModel& model, ImportSessionReads* reads = nullptr,
                                      QObject* parent = nullptr);

    QStringList importAtChoices() const;
    int importAtIndex() const;
    void setImportAtIndex(int index);
    QString importAt() const;
    QString selectionKind() const;
    QString selectionText() const;
    bool showsMarkerPicker() const;
    QStringList markerTitles() const;
    int markerIndex() const;
    void setMarkerIndex(int index);
    QString markerTitle() const;
    QString markerWarning() const;
    QStringList placeTracksChoices() const;
    int placeTracksIndex() const;
    void setPlaceTracksIndex(int index);
    bool belowATrack() const;
    QString belowATrackNote() const;
    bool showsAnchorPicker() const;
    QStringList anchorTitles() const;
    int anchorIndex() const;
    void setAnchorIndex(int index);
    QString anchorTitle() const;
    bool isRereadingAnchors() const;
    QString anchorsRereadTooltip() const;
    QString anchorKind() const;
    QString anchorText() const;

    QString spotPosition() const;
    bool offersBarsBeats() const { return offersBarsBeats_; }
    // Bars|Beats leaves with the musical grid: a position written so becomes Min:Secs.
    void setOffersBarsBeats(bool offers);
    QStringList spotFormats() const;
    SpotPositionFormat spotFormat() const;
    int spotFormatIndex() const;
    // The format menu: the position is rewritten in the new form.
    void setSpotFormatIndex(int index);
    QVariantList spotParts() const;
    // One part's new value: the text is composed again from the three, each held in its range,
    // and stored only when it differs.
    Q_INVOKABLE void setSpotPart(int part, int value);
    // One keystroke in a part: the draft with its digits only, which the part shows; when that
    // reads as a number, the part takes it, held in its range, whether or not it changed.
    Q_INVOKABLE QString editSpotPart(int part, const QString& draft);

    // A digit field's draft with every character that is not a digit taken out.
    Q_INVOKABLE static QString cleanedDraft(const QString& draft);
    // The draft's number held in [low, high]; -1 for an empty or unreadable draft.
    Q_INVOKABLE static int draftValue(const QString& draft, int low, int high);

signals:
    void changed();

private:
    // What Spot replaced with the position its entry shows, and that position, while it stands.
    struct ShownSpotDefault {
        std::string replaced;
        std::string stored;
    };

    std::array<int, 3> shownParts() const;
    // The canonical text of three part values in the format shown, each held in its range.
    std::string composedSpotText(const std::array<int, 3>& values) const;
    // Choosing Spot: a position that reads in neither form is shown as the format's first
    // position, so that position is what is stored and imported.
    void storeShownSpotPosition();
    // Leaving Spot with that position untouched: what it replaced comes back, so a look at Spot
    // does not leave a position behind that Marker would go by.
    void putBackShownSpotDefault();

    ProToolsImportSessionViewModel& model_;
    ImportSessionReads* reads_;
    bool offersBarsBeats_ = false;
    std::optional<SpotPositionFormat> chosenFormat_;
    std::optional<ShownSpotDefault> shownSpotDefault_;
};

} // namespace quenda
