/*
 * Turns the stored import defaults into rows of pop-up choices and writes a picked choice back.
 * Each pop-up has one constant table of value and label pairs, which choiceRow() uses to list the
 * labels and pick() uses to turn an index back into a value. A row carries a key, and setChoice()
 * finds the field and its table by that key. Reads go through store_.importDefaults() at each call
 * and writes through store_.modifyImportDefaults(), so no setting is cached here. The
 * normalisation switches and the target text take the same two paths.
 */
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/NormalizeTargetField.h>

#include <array>
#include <string_view>
#include <utility>

// The pane's pop-up choices (Pro Tools, naming and colour, normalisation, stereo to mono) and
// the normalisation switches and target.

namespace quenda::settingswindow {

namespace {

// The length is passed along because a string_view need not end in a null. Labels and help are
// decoded as UTF-8, which the curly quotes and dashes in the help text need.
QString choiceText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One row of a pop-up choice: its key, title, labels, the index of the stored value (-1 with the
// stored value's own label when the row does not offer it) and its help (empty: no tooltip).
template <class E, std::size_t N>
QVariantMap choiceRow(const char* key, const char* title, E value, const std::array<std::pair<E, std::string_view>, N>& choices,
                      std::string_view storedLabel = {})
{
    QStringList labels;
    int index = -1;
    // The labels keep the table's order, so an index into them is also an index into the table.
    // With TrackHeight::large stored, the match is at position 2, and the row gets index 2 and the
    // text "Large".
    for (std::size_t i = 0; i < N; ++i) {
        labels << choiceText(choices[i].second);
        if (choices[i].first == value) {
            index = static_cast<int>(i);
        }
    }
    // Without a match index stays -1, which would be out of range for labels, so the text falls
    // back to storedLabel. The key and the title are read as Latin-1, unlike the labels.
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("title"), QString::fromLatin1(title)},
            {QStringLiteral("choices"), labels},
            {QStringLiteral("index"), index},
            {QStringLiteral("valueText"), index >= 0 ? labels[index] : choiceText(storedLabel)},
            {QStringLiteral("help"), QString()}};
}

QVariantMap withHelp(QVariantMap row, std::string_view help)
{
    row.insert(QStringLiteral("help"), choiceText(help));
    return row;
}

template <class E, std::size_t N> void pick(E& field, const std::array<std::pair<E, std::string_view>, N>& choices, int index)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. An index
    // outside the table leaves the field as it was, and that includes the -1 of a row whose stored
    // value isn't listed.
    if (index >= 0 && static_cast<std::size_t>(index) < N) {
        field = choices[static_cast<std::size_t>(index)].first;
    }
}

using SCA = StereoContentAction;
std::string_view stereoTitle(SCA action) { return VeltoIterableItem<SCA>::title(action); }
// Pairs each action with its title in the order given. N has to equal the number of actions
// written at the call: a larger N would still compile and fill the rest with value-initialised
// actions.
template <std::size_t N> std::array<std::pair<SCA, std::string_view>, N> stereoChoices(std::array<SCA, N> actions)
{
    std::array<std::pair<SCA, std::string_view>, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = {actions[i], stereoTitle(actions[i])};
    }
    return out;
}

const std::array<std::pair<ImportAudioMode, std::string_view>, 3> importAudioChoices{
    {{ImportAudioMode::copyAndConvert, "Copy & Convert"}, {ImportAudioMode::copy, "Copy"},
     {ImportAudioMode::addWithoutCopying, "Add without copying"}}};
const std::array<std::pair<ClipRenaming, std::string_view>, 3> clipRenamingChoices{
    {{ClipRenaming::none, "None"}, {ClipRenaming::fromTrackName, "From track name"},
     {ClipRenaming::fromFileName, "From file name"}}};
const std::array<std::pair<TrackHeight, std::string_view>, 4> trackHeightChoices{
    {{TrackHeight::small, "Small"}, {TrackHeight::medium, "Medium"}, {TrackHeight::large, "Large"},
     {TrackHeight::jumbo, "Jumbo"}}};
const std::array<std::pair<RenameMode, std::string_view>, 2> renameChoices{
    {{RenameMode::veltoRename, "Velto rename"}, {RenameMode::keepOriginal, "Keep original"}}};
const std::array<std::pair<NamingStyle, std::string_view>, 5> namingStyleChoices{
    {{NamingStyle::none, "As typed"}, {NamingStyle::titleCased, "Title Casing"},
     {NamingStyle::uppercased, "UPPERCASE"}, {NamingStyle::capitalizedFirst, "Capitalize"},
     {NamingStyle::lowercased, "lowercase"}}};
const std::array<std::pair<ColourStyle, std::string_view>, 3> colourStyleChoices{
    {{ColourStyle::colorPalette, "Color palette"}, {ColourStyle::monochrome, "Default"}, {ColourStyle::none, "None"}}};
const std::array<std::pair<NormalizeMode, std::string_view>, 2> measureChoices{
    {{NormalizeMode::peak, "Peak"}, {NormalizeMode::rms, "RMS"}}};
const std::array<std::pair<NormalizeInputMode, std::string_view>, 2> inputModeChoices{
    {{NormalizeInputMode::multiInput, "Multi-input"}, {NormalizeInputMode::mono, "Mono"}}};
// The three tables for a single stereo file offer splitStereo, while the one for split pairs
// offers interleavedStereo, the way back. A rule can hold an action that its table leaves out, so
// stereoRows() passes the stored action's title as well.
const auto monoContentChoices = stereoChoices<5>({SCA::monoSum, SCA::noConversion, SCA::monoLeft, SCA::monoRight, SCA::splitStereo});
const auto hardLeftChoices = stereoChoices<3>({SCA::monoLeft, SCA::noConversion, SCA::splitStereo});
const auto hardRightChoices = stereoChoices<3>({SCA::monoRight, SCA::noConversion, SCA::splitStereo});
const auto splitStereoChoices = stereoChoices<2>({SCA::interleavedStereo, SCA::noConversion});

} // namespace

// The keys have to match the branches of setChoice() letter for letter. No stored label is passed,
// so a value absent from its table would show as index -1 with an empty text.
QVariantList ImportSettingsPaneModel::proToolsRows() const
{
    const ProToolsImportOptions& o = store_.importDefaults().proTools;
    return {choiceRow("importAudio", "Import audio", o.importAudio, importAudioChoices),
            choiceRow("clipRenaming", "Clip renaming", o.clipRenaming, clipRenamingChoices),
            choiceRow("trackHeight", "Track height", o.trackHeight, trackHeightChoices)};
}

QVariantList ImportSettingsPaneModel::namingRows() const
{
    const NamingAndColour& n = store_.importDefaults().naming;
    return {choiceRow("rename", "Rename", n.rename, renameChoices),
            choiceRow("namingStyle", "Naming style", n.namingStyle, namingStyleChoices),
            choiceRow("colourStyle", "Color style", n.colourStyle, colourStyleChoices)};
}

QVariantList ImportSettingsPaneModel::normalizationRows() const
{
    const AudioNormalize& a = store_.importDefaults().audioNormalize;
    return {choiceRow("measure", "Measure", a.mode, measureChoices),
            withHelp(choiceRow("inputMode", "Input mode", a.inputMode, inputModeChoices),
                     "Multi-input keeps a stereo track's balance; Mono levels each channel on its own.")};
}

// interleavedStereo is in none of the first three tables: if it is stored as monoContent, that row
// has index -1 and shows the action's own title.
QVariantList ImportSettingsPaneModel::stereoRows() const
{
    const StereoContentRules& s = store_.importDefaults().stereoContent;
    return {choiceRow("monoContent", "Stereo file, mono content", s.monoContent, monoContentChoices, stereoTitle(s.monoContent)),
            choiceRow("hardLeft", "Stereo file, hard-panned L", s.hardLeft, hardLeftChoices, stereoTitle(s.hardLeft)),
            choiceRow("hardRight", "Stereo file, hard-panned R", s.hardRight, hardRightChoices, stereoTitle(s.hardRight)),
            withHelp(choiceRow("splitStereoContent", "Split Stereo, stereo content", s.splitStereoContent,
                               splitStereoChoices, stereoTitle(s.splitStereoContent)),
                     "A pair named “Name.L” / “Name.R” — two mono files on import, two mono session tracks on "
                     "organize — folded into one stereo track. “Convert (Split Stereo)” above does the opposite: it "
                     "turns ONE stereo file into such a pair.")};
}

// setChoice("trackHeight", 2) stores TrackHeight::large, the third entry of trackHeightChoices. A
// new row needs a branch here with the table it was built from, as another table would map the
// index to a different value. An unknown key changes no field, though the store is still asked to
// modify.
void ImportSettingsPaneModel::setChoice(const QString& key, int index)
{
    // key is captured by reference, so the callback has to run before setChoice() returns; index
    // is copied.
    store_.modifyImportDefaults([&key, index](ImportDefaults& d) {
        const std::string k = key.toStdString();
        if (k == "importAudio") {
            pick(d.proTools.importAudio, importAudioChoices, index);
        } else if (k == "clipRenaming") {
            pick(d.proTools.clipRenaming, clipRenamingChoices, index);
        } else if (k == "trackHeight") {
            pick(d.proTools.trackHeight, trackHeightChoices, index);
        } else if (k == "rename") {
            pick(d.naming.rename, renameChoices, index);
        } else if (k == "namingStyle") {
            pick(d.naming.namingStyle, namingStyleChoices, index);
        } else if (k == "colourStyle") {
            pick(d.naming.colourStyle, colourStyleChoices, index);
        } else if (k == "measure") {
            pick(d.audioNormalize.mode, measureChoices, index);
        } else if (k == "inputMode") {
            pick(d.audioNormalize.inputMode, inputModeChoices, index);
        } else if (k == "monoContent") {
            pick(d.stereoContent.monoContent, monoContentChoices, index);
        } else if (k == "hardLeft") {
            pick(d.stereoContent.hardLeft, hardLeftChoices, index);
        } else if (k == "hardRight") {
            pick(d.stereoContent.hardRight, hardRightChoices, index);
        } else if (k == "splitStereoContent") {
            pick(d.stereoContent.splitStereoContent, splitStereoChoices, index);
        }
    });
}

bool ImportSettingsPaneModel::normalizeEnabled() const { return store_.importDefaults().audioNormalize.isEnabled; }

// Changes the flag alone, so the measure, input mode and target survive while normalisation is
// off.
void ImportSettingsPaneModel::setNormalizeEnabled(bool on)
{
    store_.modifyImportDefaults([on](ImportDefaults& d) { d.audioNormalize.isEnabled = on; });
}

bool ImportSettingsPaneModel::scalesWaveform() const { return store_.importDefaults().audioNormalize.scalesWaveform; }

void ImportSettingsPaneModel::setScalesWaveform(bool on)
{
    store_.modifyImportDefaults([on](ImportDefaults& d) { d.audioNormalize.scalesWaveform = on; });
}

QString ImportSettingsPaneModel::targetDisplayText() const
{
    return NormalizeTargetField::displayText(store_.importDefaults().audioNormalize.targetDBFS);
}

// True means the text was accepted, not that something was stored: with -12 stored, "-12" returns
// true and skips the store. False leaves the stored target alone, as for "-12.5", which is not a
// whole number.
bool ImportSettingsPaneModel::commitTargetText(const QString& text)
{
    const std::optional<float> target = NormalizeTargetField::committed(text);
    if (!target) {
        return false;
    }
    if (*target != store_.importDefaults().audioNormalize.targetDBFS) {
        store_.modifyImportDefaults([target](ImportDefaults& d) { d.audioNormalize.targetDBFS = *target; });
    }
    return true;
}

} // namespace quenda::settingswindow
