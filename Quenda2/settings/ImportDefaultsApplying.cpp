// The three wholesale replacements of the import defaults: a preset, a template read and the
// shipped record.

#include <Quenda2/settings/ImportDefaults.h>

#include <Quenda2/settings/ImportVocabularyDistribution.h>
#include <Quenda2/settings/InstrumentVocabulary.h>
#include <Quenda2/settings/DefaultSessionTemplate.h>
#include <Quenda2/templates/TemplateNames.h>

#include <SystemKit/text/Text.h>

#include <QUuid>

#include <algorithm>

namespace quenda {
namespace {

using Folder = ProToolsTemplateContent::Folder;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

constexpr std::uint32_t noColour = ProToolsTemplateContent::noColour;

// Both names are lowercased and then brought to NFC, so "Kick" matches "KICK" and an accented
// letter matches whether it is stored as one code point or as letter plus mark. NFC comes last
// because lowercasing can itself leave a text that is not in composed form.
bool hasTrackNamed(const std::vector<TemplateTrack>& tracks, std::string_view name)
{
    const std::string key = sk::text::nfc(sk::text::lowercased(name));
    return std::any_of(tracks.begin(), tracks.end(), [&](const TemplateTrack& track) {
        return sk::text::nfc(sk::text::lowercased(track.name)) == key;
    });
}

// One routing folder that gives a category: its name as a category name and a unique id.
struct KeptFolder {
    const Folder* folder;
    std::string key;
    std::string id;
};

// The result keeps the order of the given folders and points into that vector, so the vector must
// outlive the result and must not be changed meanwhile. A folder whose name gives an empty key is
// passed over and so yields no category.
std::vector<KeptFolder> keptFolders(const std::vector<Folder>& routingFolders)
{
    std::vector<KeptFolder> kept;
    sk::text::CanonicalSet takenIDs;
    for (const Folder& folder : routingFolders) {
        std::string key = templateNameKey(folder.name);
        if (key.empty()) {
            continue;
        }
        // The id comes from the normalised name, so the same template gives the same ids on each
        // read. Only a name that normalises to nothing gets a random UUID, and that id differs
        // from one read to the next.
        std::string base = normalizedVocabularyWord(key);
        if (base.empty()) {
            base = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        }
        std::string id = base;
        // Folders that share a base are told apart by number: for base "drums" the first keeps
        // "drums", the second becomes "drums-2", the third "drums-3". Testing each candidate
        // against the ids already taken also covers a folder whose own base is "drums-2".
        for (int suffix = 2; takenIDs.contains(id); ++suffix) {
            id = base + "-" + std::to_string(suffix);
        }
        takenIDs.insert(id);
        kept.push_back({&folder, std::move(key), std::move(id)});
    }
    return kept;
}

// A track without a folder is in none. The comparison uses the folder's name as stored, not its
// category key, and does no lowercasing, unlike hasTrackNamed.
bool inFolder(const TemplateTrack& track, const Folder& folder)
{
    return track.folder && sk::text::equalCanonical(*track.folder, folder.name);
}

// The folder's own colour, else the first coloured track inside it.
std::uint32_t folderColour(const Folder& folder, const std::vector<TemplateTrack>& tracks)
{
    if (folder.colorArgb != noColour) {
        return folder.colorArgb;
    }
    // Uncoloured tracks are passed over, so one plain track at the top does not hide a colour
    // further down. With no coloured track the result is noColour.
    const auto coloured = std::find_if(tracks.begin(), tracks.end(), [&](const TemplateTrack& track) {
        return inFolder(track, folder) && track.colorArgb != noColour;
    });
    return coloured == tracks.end() ? noColour : coloured->colorArgb;
}

// Takes the first match in template order. A folder without audio tracks gives an empty name,
// which applyingPreset reads as "no template track".
std::string firstAudioTrack(const Folder& folder, const std::vector<TemplateTrack>& tracks)
{
    const auto audio = std::find_if(tracks.begin(), tracks.end(), [&](const TemplateTrack& track) {
        return track.kind == ProToolsTemplateContent::TemplateTrackKind::audio && inFolder(track, folder);
    });
    return audio == tracks.end() ? std::string() : audio->name;
}

// Both sides are normalised, so a category is found despite differences that normalisation
// removes. The first match wins; the pointer leads into the given list and is valid only while
// that list is unchanged.
const ImportCategoryDefault* categoryNamed(const std::vector<ImportCategoryDefault>& categories, std::string_view key)
{
    const std::string wanted = normalizedVocabularyWord(key);
    const auto found = std::find_if(categories.begin(), categories.end(), [&](const ImportCategoryDefault& c) {
        return normalizedVocabularyWord(c.name) == wanted;
    });
    return found == categories.end() ? nullptr : &*found;
}

} // namespace

// The merge starts from the preset and puts back the six template fields, so a field added to the
// record later comes from the preset unless it is also restored here.
ImportDefaults ImportDefaults::applyingPreset(const ImportDefaults& preset) const
{
    ImportDefaults merged = preset;
    merged.templatePath = templatePath;
    merged.templateName = templateName;
    merged.templateSourcePath = templateSourcePath;
    merged.templateTracks = templateTracks;
    merged.templateFolders = templateFolders;
    merged.templateRoutes = templateRoutes;
    if (preset.mode != ImportMode::trackPreset) {
        // A preset from another machine may name template tracks that this template lacks.
        for (ImportCategoryDefault& category : merged.categories) {
            // Only the track name is emptied; the category stays with its words, colour and route.
            if (!category.templateTrack.empty() && !hasTrackNamed(templateTracks, category.templateTrack)) {
                category.templateTrack.clear();
            }
        }
    }
    return merged;
}

std::optional<ImportDefaults> ImportDefaults::applyingTemplate(const ProToolsTemplateContent& content) const
{
    // This local keeps the folders alive: the kept entries point into it, and the loop below still
    // reads them.
    const std::vector<Folder> routingFolders = content.routingFolders();
    const std::vector<KeptFolder> kept = keptFolders(routingFolders);
    if (kept.empty()) {
        return std::nullopt;
    }

    std::vector<std::string> keys;
    keys.reserve(kept.size());
    for (const KeptFolder& k : kept) {
        keys.push_back(k.key);
    }
    // The words are dealt out from this record's current categories, and entry i of the result
    // belongs to keys[i]. The loop relies on that pairing and gives a category no words if the
    // result is shorter than the keys.
    std::vector<std::vector<InstrumentType>> words = ImportVocabularyDistribution::distribute(keys, categories);

    std::vector<ImportCategoryDefault> derived;
    derived.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Folder& folder = *kept[i].folder;
        // Null when no current category has this name; the processing choices then fall back to
        // their empty or default values. Two folders with the same normalised name both inherit
        // from the same category.
        const ImportCategoryDefault* existing = categoryNamed(categories, kept[i].key);
        ImportCategoryDefault category;
        category.id = kept[i].id;
        category.name = kept[i].key;
        category.colorArgb = folderColour(folder, content.tracks);
        category.instruments = i < words.size() ? std::move(words[i]) : std::vector<InstrumentType>{};
        category.templateTrack = firstAudioTrack(folder, content.tracks);
        // The user's processing choices for a category of this name survive the new template.
        category.trackPreset = existing ? existing->trackPreset : std::string();
        category.stripSilence = existing && existing->stripSilence;
        category.stripParams = existing ? existing->stripParams : StripSilenceParams{};
        // The route comes from the folder even when a category of this name exists, so a route set
        // by the user does not survive a new template.
        category.route = folder.busName();
        derived.push_back(std::move(category));
    }

    // Copying this record first keeps the mode, stereo rules, normalising, naming and Pro Tools
    // options; only the template fields and the categories are replaced.
    ImportDefaults applied = *this;
    applied.templatePath = content.sessionPath.string();
    // Only the last extension is dropped: "Band.v2.ptx" gives "Band.v2".
    applied.templateName = content.sourcePath.stem().string();
    applied.templateSourcePath = content.sourcePath.string();
    applied.templateTracks = content.tracks;
    applied.templateFolders = content.folders;
    applied.templateRoutes = content.routes;
    applied.categories = std::move(derived);
    return applied;
}

ImportDefaults ImportDefaults::shipped()
{
    return shipped(DefaultSessionTemplate::bakedContent());
}

// The template is applied to a fresh record, so the words dealt out to its folders are those of
// the seed categories. A template that gives no category has the same outcome as an absent one:
// the plain defaults with the seed categories.
ImportDefaults ImportDefaults::shipped(const std::optional<ProToolsTemplateContent>& defaultTemplate)
{
    ImportDefaults defaults;
    if (defaultTemplate) {
        if (std::optional<ImportDefaults> applied = defaults.applyingTemplate(*defaultTemplate)) {
            return std::move(*applied);
        }
    }
    return defaults;
}

// With two folders and three tracks, rows 0 and 1 are the folders and rows 2 to 4 the tracks. A
// track outside any folder gives a row of the same shape as a folder row, so the order carries
// meaning.
std::vector<MultiTrackImportData::TemplateRow> ImportDefaults::templateRows() const
{
    std::vector<MultiTrackImportData::TemplateRow> rows;
    rows.reserve(templateFolders.size() + templateTracks.size());
    for (const Folder& folder : templateFolders) {
        rows.push_back({.name = folder.name, .folder = std::nullopt});
    }
    for (const TemplateTrack& track : templateTracks) {
        rows.push_back({.name = track.name, .folder = track.folder});
    }
    return rows;
}

} // namespace quenda
