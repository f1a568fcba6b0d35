/*
 * Turns the import model's placement state into the strings, lists and indexes that the screen's
 * pickers and digit fields bind to, and turns picks and keystrokes back into model changes. Almost
 * nothing is stored here: getters recompute from the model's state on each call, and the model's
 * changed signal is passed on so that bindings read again. Setters drop an index that is out of
 * range or already current, write to the model, and for Import At and Place Tracks then tell the
 * reads, when there are any. The spot entry alone keeps state of its own: whether Bars|Beats is
 * offered, the format chosen, and the default position it stored. Its parts are split out of the
 * model's text and composed back into it.
 */
#include <Quenda2/importmodel/ImportPlacementViewModel.h>

#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/importmodel/ImportSessionReads.h>

#include <QVariantMap>

#include <algorithm>

namespace quenda {
namespace {

// The length is passed along, so the view need not end in a zero byte. The texts hold curly quotes
// and dashes, hence UTF-8 and not Latin-1.
QString placementText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The strings are the ones the screen compares against. Kind none leaves the switch and gives an
// empty string, which hides the note.
QString placementNoteKind(const ImportScreenTexts::Note& note)
{
    switch (note.kind) {
    case ImportScreenTexts::Note::Kind::note:
        return QStringLiteral("note");
    case ImportScreenTexts::Note::Kind::warning:
        return QStringLiteral("warning");
    case ImportScreenTexts::Note::Kind::none:
        break;
    }
    return {};
}

// How one digit field of the spot entry looks and what it accepts. spotParts fills three of these
// for the format shown and hands them to the screen as maps.
struct SpotPartShape {
    const char* label;
    // Drawn in front of the part, so the first part has an empty one. Label and separator are read
    // as Latin-1, so keep them plain ASCII.
    const char* separator;
    int low;
    int high;
    // The least number of digits shown, filled up with zeros. It does not cut longer values: 120
    // minutes with digits 1 still shows as 120.
    int digits;
    int width;
};

} // namespace

ImportPlacementViewModel::ImportPlacementViewModel(ProToolsImportSessionViewModel& model, ImportSessionReads* reads,
                                                   QObject* parent)
    : QObject(parent)
    , model_(model)
    , reads_(reads)
{
    // Forgetting the default here keeps putBackShownSpotDefault from later overwriting a position
    // that somebody else wrote. Qt runs slots in connection order, so this is done before the
    // signal is passed on by the connection below.
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, [this] {
        // The position Spot stored stands only while Spot stays chosen and nothing rewrites it (an
        // edit, a reset, a resumed job).
        if (shownSpotDefault_
            && (model_.state().importType != ImportationType::spot
                || model_.state().spotPosition != shownSpotDefault_->stored)) {
            shownSpotDefault_.reset();
        }
    });
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, &ImportPlacementViewModel::changed);
}

QStringList ImportPlacementViewModel::importAtChoices() const
{
    QStringList titles;
    for (const ImportationType type : allImportationTypes) {
        titles.append(placementText(title(type)));
    }
    return titles;
}

// The index counts in allImportationTypes, the same order importAtChoices lists, so an index from
// the picker can be used directly in setImportAtIndex.
int ImportPlacementViewModel::importAtIndex() const
{
    const auto found = std::find(allImportationTypes.begin(), allImportationTypes.end(), model_.state().importType);
    return static_cast<int>(found - allImportationTypes.begin());
}

void ImportPlacementViewModel::setImportAtIndex(int index)
{
    // Picking the type already chosen stops here, so it neither rewrites the spot text nor tells
    // the reads again.
    if (index < 0 || index >= static_cast<int>(allImportationTypes.size())
        || allImportationTypes[static_cast<std::size_t>(index)] == model_.state().importType) {
        return;
    }
    {
        // The spot text shown for the old type goes back and the new type's is shown: one change.
        const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
        // The old text goes back while the type is still Spot, before the new type is set. The
        // second check reads the type from the model again, so the default is stored only if Spot
        // really became the type.
        if (model_.state().importType == ImportationType::spot) {
            putBackShownSpotDefault();
        }
        model_.setImportType(allImportationTypes[static_cast<std::size_t>(index)]);
        if (model_.state().importType == ImportationType::spot) {
            storeShownSpotPosition();
        }
    }
    // Outside the batch's scope on purpose: the batch has ended by now, so the reads start from a
    // model whose type and spot text are both settled.
    if (reads_) {
        reads_->importTypeChanged();
    }
}

QString ImportPlacementViewModel::importAt() const
{
    // Session start shares the return after the switch, so a value is returned on every path.
    switch (model_.state().importType) {
    case ImportationType::selection:
        return QStringLiteral("selection");
    case ImportationType::marker:
        return QStringLiteral("marker");
    case ImportationType::spot:
        return QStringLiteral("spot");
    case ImportationType::sessionStart:
        break;
    }
    return QStringLiteral("sessionStart");
}

// Kind and text each build the note afresh from the same state, so they agree as long as both are
// read after the same change.
QString ImportPlacementViewModel::selectionKind() const
{
    return placementNoteKind(ImportScreenTexts::selectionNote(model_));
}

QString ImportPlacementViewModel::selectionText() const
{
    return placementText(ImportScreenTexts::selectionNote(model_).text);
}

bool ImportPlacementViewModel::showsMarkerPicker() const
{
    return !model_.state().markers.empty();
}

QStringList ImportPlacementViewModel::markerTitles() const
{
    QStringList titles;
    for (const MarkerOption& marker : model_.state().markers) {
        titles.append(placementText(marker.label()));
    }
    return titles;
}

// Gives -1 both when no marker is selected and when the selected one is not in the current list.
// In the second case markerTitle still shows its label, as it does not look at the list. Among
// equal markers the first one's index is returned.
int ImportPlacementViewModel::markerIndex() const
{
    if (!model_.state().selectedMarker) {
        return -1;
    }
    const auto found =
        std::find(model_.state().markers.begin(), model_.state().markers.end(), *model_.state().selectedMarker);
    return found == model_.state().markers.end() ? -1 : static_cast<int>(found - model_.state().markers.begin());
}

// The range check also refuses the -1 that markerIndex uses for no match, so a picker echoing it
// back cannot clear the selection.
void ImportPlacementViewModel::setMarkerIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(model_.state().markers.size()) || index == markerIndex()) {
        return;
    }
    model_.setSelectedMarker(model_.state().markers[static_cast<std::size_t>(index)]);
}

QString ImportPlacementViewModel::markerTitle() const
{
    return model_.state().selectedMarker ? placementText(model_.state().selectedMarker->label())
                                         : QStringLiteral("No marker");
}

QString ImportPlacementViewModel::markerWarning() const
{
    return placementText(ImportScreenTexts::markerNote(model_).text);
}

// The choices depend on whether the state holds an anchor session key, so the list can change
// while the page is open. Index getter and setter build the same list again and must keep passing
// the same argument, or an index would point at another choice.
QStringList ImportPlacementViewModel::placeTracksChoices() const
{
    QStringList titles;
    for (const PlaceTracksType type :
         ProToolsImportSessionViewModel::placeTracksChoices(model_.state().placementAnchorSessionKey.has_value())) {
        titles.append(placementText(title(type)));
    }
    return titles;
}

int ImportPlacementViewModel::placeTracksIndex() const
{
    const auto offered =
        ProToolsImportSessionViewModel::placeTracksChoices(model_.state().placementAnchorSessionKey.has_value());
    const auto found = std::find(offered.begin(), offered.end(), model_.state().placeTracksType);
    // -1 tells the picker that the stored type is not among the choices now offered; the stored
    // type itself is left alone.
    return found == offered.end() ? -1 : static_cast<int>(found - offered.begin());
}

void ImportPlacementViewModel::setPlaceTracksIndex(int index)
{
    const auto offered =
        ProToolsImportSessionViewModel::placeTracksChoices(model_.state().placementAnchorSessionKey.has_value());
    if (index < 0 || index >= static_cast<int>(offered.size())
        || offered[static_cast<std::size_t>(index)] == model_.state().placeTracksType) {
        return;
    }
    model_.setPlaceTracksType(offered[static_cast<std::size_t>(index)]);
    // The reads are told after the model holds the new type, and not at all when the choice was
    // refused or unchanged above.
    if (reads_) {
        reads_->placeTracksChanged();
    }
}

bool ImportPlacementViewModel::belowATrack() const
{
    return model_.state().placeTracksType == PlaceTracksType::belowATrack;
}

QString ImportPlacementViewModel::belowATrackNote() const
{
    return placementText(ImportScreenTexts::belowATrackNote(model_).text);
}

bool ImportPlacementViewModel::showsAnchorPicker() const
{
    return !model_.state().sessionPlacementAnchors.empty();
}

QStringList ImportPlacementViewModel::anchorTitles() const
{
    QStringList titles;
    for (const PlacementAnchor& anchor : model_.state().sessionPlacementAnchors) {
        titles.append(placementText(ImportScreenTexts::anchorLabel(anchor)));
    }
    return titles;
}

// Works as markerIndex does: -1 for no selection or for one the current list lacks, while
// anchorTitle goes on naming the selected track.
int ImportPlacementViewModel::anchorIndex() const
{
    if (!model_.state().selectedPlacementAnchor) {
        return -1;
    }
    const auto& anchors = model_.state().sessionPlacementAnchors;
    const auto found = std::find(anchors.begin(), anchors.end(), *model_.state().selectedPlacementAnchor);
    return found == anchors.end() ? -1 : static_cast<int>(found - anchors.begin());
}

void ImportPlacementViewModel::setAnchorIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(model_.state().sessionPlacementAnchors.size())
        || index == anchorIndex()) {
        return;
    }
    model_.setSelectedPlacementAnchor(model_.state().sessionPlacementAnchors[static_cast<std::size_t>(index)]);
}

QString ImportPlacementViewModel::anchorTitle() const
{
    return model_.state().selectedPlacementAnchor
               ? placementText(ImportScreenTexts::anchorLabel(*model_.state().selectedPlacementAnchor))
               : QStringLiteral("No track");
}

// True only when a list is already shown and is being read again. A first read, with the list
// still empty, is covered by the note from anchorNote instead.
bool ImportPlacementViewModel::isRereadingAnchors() const
{
    return model_.state().isLoadingPlacementAnchors && !model_.state().sessionPlacementAnchors.empty();
}

QString ImportPlacementViewModel::anchorsRereadTooltip() const
{
    return placementText(ImportScreenTexts::anchorsRereadTooltip);
}

QString ImportPlacementViewModel::anchorKind() const
{
    return placementNoteKind(ImportScreenTexts::anchorNote(model_));
}

QString ImportPlacementViewModel::anchorText() const
{
    return placementText(ImportScreenTexts::anchorNote(model_).text);
}

QString ImportPlacementViewModel::spotPosition() const
{
    return placementText(model_.state().spotPosition);
}

// Three cases: an unchanged flag does nothing; withdrawing the offer while the position reads as
// Bars|Beats rewrites it; all else only announces the flag.
void ImportPlacementViewModel::setOffersBarsBeats(bool offers)
{
    if (offers == offersBarsBeats_) {
        return;
    }
    offersBarsBeats_ = offers;
    if (!offers
        && SpotPosition::parseBarsBeats(model_.state().spotPosition, model_.state().editorTempo.signature.beats)) {
        // The watchers hear of the text and its format together.
        const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
        // The tempo is needed to turn bars into time. The chosen format is set before the batch
        // goes out of scope, and no signal is sent from here because the model's change is passed
        // on.
        model_.setSpotPosition(SpotPosition::normalisedPosition(
            model_.state().spotPosition, SpotPositionFormat::minSecs, model_.state().editorTempo));
        chosenFormat_ = SpotPositionFormat::minSecs;
        return;
    }
    // The model did not change on this path, so the bindings would not hear of the new flag
    // without this signal.
    emit changed();
}

QStringList ImportPlacementViewModel::spotFormats() const
{
    QStringList titles;
    for (const SpotPositionFormat format : allSpotPositionFormats) {
        titles.append(placementText(rawValue(format)));
    }
    return titles;
}

// Decided in order: without the offer it is Min:Secs whatever was chosen; then the user's choice;
// then the form the text reads in, with Min:Secs for text that is not Bars|Beats.
SpotPositionFormat ImportPlacementViewModel::spotFormat() const
{
    if (!offersBarsBeats_) {
        return SpotPositionFormat::minSecs;
    }
    if (chosenFormat_) {
        return *chosenFormat_;
    }
    return SpotPosition::parseBarsBeats(model_.state().spotPosition, model_.state().editorTempo.signature.beats)
               ? SpotPositionFormat::barsBeats
               : SpotPositionFormat::minSecs;
}

// This fixed 0 and 1 must match the order of allSpotPositionFormats, which setSpotFormatIndex
// indexes into.
int ImportPlacementViewModel::spotFormatIndex() const
{
    return spotFormat() == SpotPositionFormat::minSecs ? 0 : 1;
}

void ImportPlacementViewModel::setSpotFormatIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(allSpotPositionFormats.size())) {
        return;
    }
    const SpotPositionFormat format = allSpotPositionFormats[static_cast<std::size_t>(index)];
    // The format list is constant and names Bars|Beats even when it is not offered, so the pick
    // has to be refused here.
    if (format == spotFormat() || (format == SpotPositionFormat::barsBeats && !offersBarsBeats_)) {
        return;
    }
    // Held until the function ends, so that watchers do not see the rewritten text while
    // spotFormat still answers with the old format.
    const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
    model_.setSpotPosition(
        SpotPosition::normalisedPosition(model_.state().spotPosition, format, model_.state().editorTempo));
    chosenFormat_ = format;
}

// Splits the model's text by the format shown. Text that does not read in that format gives a
// default-built position, so the three fields always have numbers; composedSpotText and spotParts
// then bring these into range.
std::array<int, 3> ImportPlacementViewModel::shownParts() const
{
    if (spotFormat() == SpotPositionFormat::barsBeats) {
        const auto bars =
            SpotPosition::parseBarsBeats(model_.state().spotPosition, model_.state().editorTempo.signature.beats)
                .value_or(SpotPosition::BarsBeats{});
        return {bars.bar, bars.beat, bars.tick};
    }
    const auto time = SpotPosition::parseMinSecs(model_.state().spotPosition).value_or(SpotPosition::MinSecs{});
    return {time.minutes, time.seconds, time.milliseconds};
}

// Each value is clamped by itself, with no carry into the next part: in Min:Secs the values 1, 75,
// 250 become 1 minute, 59 seconds, 250 milliseconds, not 2 minutes 15. Keep these ranges equal to
// those in spotParts.
std::string ImportPlacementViewModel::composedSpotText(const std::array<int, 3>& values) const
{
    if (spotFormat() == SpotPositionFormat::barsBeats) {
        // At least one beat, since std::clamp needs its upper bound not to be below its lower
        // bound of 1.
        const int beats = std::max(model_.state().editorTempo.signature.beats, 1);
        return SpotPosition::formatted(
            SpotPosition::BarsBeats{std::clamp(values[0], 1, 9999), std::clamp(values[1], 1, beats),
                                    std::clamp(values[2], 0, SpotPosition::ticksPerBeat - 1)});
    }
    return SpotPosition::formatted(SpotPosition::MinSecs{std::clamp(values[0], 0, 999), std::clamp(values[1], 0, 59),
                                                         std::clamp(values[2], 0, 999)});
}

void ImportPlacementViewModel::storeShownSpotPosition()
{
    const std::string& text = model_.state().spotPosition;
    // Both forms are tried, not only the one shown, so a readable position is never replaced by a
    // default.
    if (SpotPosition::parseBarsBeats(text, model_.state().editorTempo.signature.beats)
        || SpotPosition::parseMinSecs(text)) {
        return;
    }
    const std::string shown = composedSpotText(shownParts());
    // The old text must be copied before the setter runs: text refers to the model's own string,
    // which the next line overwrites.
    shownSpotDefault_ = ShownSpotDefault{text, shown};
    model_.setSpotPosition(shown);
}

void ImportPlacementViewModel::putBackShownSpotDefault()
{
    // Only an untouched default is undone. A position edited since differs from the stored one and
    // stays. The record is dropped either way.
    if (shownSpotDefault_ && model_.state().spotPosition == shownSpotDefault_->stored) {
        model_.setSpotPosition(shownSpotDefault_->replaced);
    }
    shownSpotDefault_.reset();
}

QVariantList ImportPlacementViewModel::spotParts() const
{
    const int beats = std::max(model_.state().editorTempo.signature.beats, 1);
    const bool bars = spotFormat() == SpotPositionFormat::barsBeats;
    // Bars and beats count from 1 and ticks from 0; the beat limit follows the editor's time
    // signature, so 4 beats give a range of 1 to 4.
    const std::array<SpotPartShape, 3> shapes =
        bars ? std::array<SpotPartShape, 3>{SpotPartShape{"Bar", "", 1, 9999, 1, 46}, SpotPartShape{"Beat", "|", 1, beats, 1, 34},
                                        SpotPartShape{"Tick", "|", 0, SpotPosition::ticksPerBeat - 1, 3, 46}}
             : std::array<SpotPartShape, 3>{SpotPartShape{"Minutes", "", 0, 999, 1, 42}, SpotPartShape{"Seconds", ":", 0, 59, 2, 38},
                                        SpotPartShape{"Milliseconds", ".", 0, 999, 3, 46}};
    const std::array<int, 3> values = shownParts();
    QVariantList parts;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const SpotPartShape& shape = shapes[i];
        // Text can hold a value outside the range, such as a beat beyond a signature that has
        // since shrunk. It is clamped for display only; the model's text is not touched here.
        const int value = std::clamp(values[i], shape.low, shape.high);
        parts.append(QVariantMap{{"label", QString::fromLatin1(shape.label)},
                                 {"separator", QString::fromLatin1(shape.separator)},
                                 {"low", shape.low},
                                 {"high", shape.high},
                                 {"digits", shape.digits},
                                 {"width", shape.width},
                                 {"value", value},
                                 {"text", QStringLiteral("%1").arg(value, shape.digits, 10, QLatin1Char('0'))}});
    }
    return parts;
}

// The other two parts come from what is shown, so editing one field of an unreadable position
// stores a complete one.
void ImportPlacementViewModel::setSpotPart(int part, int value)
{
    if (part < 0 || part > 2) {
        return;
    }
    std::array<int, 3> values = shownParts();
    values[static_cast<std::size_t>(part)] = value;
    const std::string text = composedSpotText(values);
    if (text != model_.state().spotPosition) {
        model_.setSpotPosition(text);
    }
}

// For the seconds field, the draft "7a5" is cleaned to "75", clamped to 59 and stored, yet "75" is
// returned. The field keeps what was typed while the model holds the value in range.
QString ImportPlacementViewModel::editSpotPart(int part, const QString& draft)
{
    const QString kept = cleanedDraft(draft);
    // Checked before at(), which must not be given an index outside the list. The cleaned draft is
    // still returned.
    if (part < 0 || part > 2) {
        return kept;
    }
    const QVariantMap shape = spotParts().at(part).toMap();
    const int value = draftValue(kept, shape.value("low").toInt(), shape.value("high").toInt());
    if (value >= 0) {
        // Sent even when the part already holds it: the text is composed from what is shown.
        setSpotPart(part, value);
    }
    return kept;
}

QString ImportPlacementViewModel::cleanedDraft(const QString& draft)
{
    QString digits;
    for (const QChar c : draft) {
        if (c.isNumber()) {
            digits.append(c);
        }
    }
    return digits;
}

// The clamp runs in 64 bits and narrows afterwards, so a number too big for int lands on high and
// does not wrap. -1 can stand for no number because every part's range starts at 0 or 1.
int ImportPlacementViewModel::draftValue(const QString& draft, int low, int high)
{
    const auto number = SpotPosition::parseWholeNumber(draft.toStdString());
    if (!number) {
        return -1;
    }
    return static_cast<int>(std::clamp<std::int64_t>(*number, low, high));
}

} // namespace quenda
