// The destination choices: the session name rule, the planned session file, the destination and
// its summary line, the seeding of the destination type and the adoption of the import settings.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/importmodel/OfferedRoutes.h>
#include <Quenda2/model/DestinationFolder.h>
#include <Quenda2/session/SessionManager.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <system_error>

namespace quenda {
namespace {

// Collects the destination choices in state_ and turns them into one ImportDestination. Setters
// store a value and call notifyChanged(), which emits changed() at once or, while a ChangeBatch is
// open, leaves it to the batch's end. sessionNameProblem() gates both plannedSessionFileURL() and
// importDestination(), and destinationSummary() puts the latter's answer into words, so the line
// shown and the destination used agree. applyImportDefaults() has to fill the template fields
// before it calls setLiveSessionName(), which picks the source from them.
constexpr std::size_t longestFileNameBytes = 255;

// setSessionFileName() stores the text as typed, so whatever judges or uses the name goes through
// here first: "  Song " is checked and planned as "Song".
std::string trimmedName(const std::string& name)
{
    return sk::text::trimmingWhitespace(name);
}

bool hasControlCharacter(std::string_view name)
{
    // Every C0 control and DEL is one byte in UTF-8; the C1 controls are U+0080…U+009F, which
    // UTF-8 writes as 0xC2 0x80…0x9F.
    for (std::size_t i = 0; i < name.size(); ++i) {
        // char may be signed; without the cast a byte such as 0xC2 would be negative, fall below
        // 0x20 and have every accented name refused.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        // The lead byte alone proves nothing: "©" is 0xC2 0xA9 and passes, since 0xA9 lies above
        // 0x9F. The length test keeps a name that ends in 0xC2 from being read past its end.
        if (c == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

// Symbolic links resolved and the path made standard, as far as it exists.
std::filesystem::path standardised(const std::filesystem::path& path)
{
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // planned session not yet on disk can still be compared. The error_code form reports failure
    // without throwing; the fallback then tidies the path as text, with links left unresolved.
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        resolved = path.lexically_normal();
    }
    return resolved;
}

std::string stem(const std::filesystem::path& path)
{
    return path.stem().string();
}

} // namespace

// An importsTemplateTracksKey that was never stored counts as false.
ProToolsImportSessionViewModel::ProToolsImportSessionViewModel(sk::UserDefaults& defaults, QObject* parent)
    : ImportSessionModel(parent)
    , defaults_(defaults)
    , importsTemplateTracks_(defaults.boolean(importsTemplateTracksKey).value_or(false))
{
    state_.destinationFolder = resolvedDestinationFolder(defaults);
    // Any change may move the selection, the discovery flag or the choices; the toolbar hears of
    // each changed(), the batched ones too, before the model's other watchers.
    connect(this, &ProToolsImportSessionViewModel::changed, this, [this] {
        emit routingSelectionChanged();
        emit isDiscoveringRoutesChanged();
        emit routeChoicesChanged();
    });
}

// Cancelling only asks the read to stop. Its coroutine may resume later, which is why it holds the
// model through a QPointer and tests that before touching any member.
ProToolsImportSessionViewModel::~ProToolsImportSessionViewModel()
{
    if (discoveryTask_) {
        discoveryTask_->cancel();
    }
}

ProToolsImportSessionViewModel::ChangeBatch::ChangeBatch(ProToolsImportSessionViewModel& model)
    : model_(model)
{
    ++model_.openBatches_;
}

// Batches nest, and just the outermost one emits. The flag is lowered before the emit so that a
// slot which opens a batch of its own starts with a clean flag.
ProToolsImportSessionViewModel::ChangeBatch::~ChangeBatch()
{
    if (--model_.openBatches_ == 0 && model_.changedInBatch_) {
        model_.changedInBatch_ = false;
        emit model_.changed();
    }
}

// A flag rather than a count: three calls inside a batch end in one changed(), and a batch without
// a call ends in none.
void ProToolsImportSessionViewModel::notifyChanged()
{
    if (openBatches_ > 0) {
        changedInBatch_ = true;
    } else {
        emit changed();
    }
}

// Written to the defaults as well as to the member, so the choice outlives the model;
// resetForNewSession() leaves it alone.
void ProToolsImportSessionViewModel::setImportsTemplateTracks(bool imports)
{
    importsTemplateTracks_ = imports;
    defaults_.setBool(std::string(importsTemplateTracksKey), imports);
    notifyChanged();
}

// Marking the destination as seeded keeps a later seedDestination() from overriding the user's
// pick. The mark lasts until resetForNewSession().
void ProToolsImportSessionViewModel::chooseDestination(DestinationType type)
{
    state_.destinationSession = type;
    state_.hasSeededDestination = true;
    notifyChanged();
}

// Returns the first problem found in the trimmed name, or nullopt. An empty name has no message of
// its own here; plannedSessionFileURL() and importDestination() test for it themselves.
std::optional<std::string> ProToolsImportSessionViewModel::sessionNameProblem() const
{
    const std::string name = trimmedName(state_.sessionFileName);
    std::string refused = ProToolsSessionName::refusedCharacters(name);
    if (!refused.empty()) {
        // unique() drops only neighbouring duplicates, hence the sort. Refused characters "/:/"
        // become "//:", then "/:", and are listed as "/ :".
        std::sort(refused.begin(), refused.end());
        refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
        std::string list;
        for (const char c : refused) {
            if (!list.empty()) {
                list.push_back(' ');
            }
            list.push_back(c);
        }
        return "Can\u2019t contain: " + list;
    }
    // A name that is a path step, holds a line break or overflows a file name would make a session
    // outside its folder, or none at all: it is refused rather than altered.
    if (name == "." || name == "..") {
        return std::string("Can\u2019t be \u201c.\u201d or \u201c..\u201d.");
    }
    if (hasControlCharacter(name)) {
        return std::string("Can\u2019t contain line breaks or control characters.");
    }
    // The 4 is the length of ".ptx", and the limit counts bytes, not letters. A name of 251 bytes
    // just fits, one of 252 is refused, and "é" uses up two.
    if (name.size() + 4 > longestFileNameBytes) {
        return std::string("Too long for a file name.");
    }
    return std::nullopt;
}

// Only the two types that create a session have a planned file. "Song" in the folder /Music gives
// /Music/Song/Song.ptx: the session gets a folder of its own name. Nullopt means that the name or
// the folder is still missing or refused.
std::optional<ProToolsImportSessionViewModel::Path> ProToolsImportSessionViewModel::plannedSessionFileURL() const
{
    if (state_.destinationSession != DestinationType::newSession
        && state_.destinationSession != DestinationType::template_) {
        return std::nullopt;
    }
    const std::string name = trimmedName(state_.sessionFileName);
    if (name.empty() || sessionNameProblem() || !state_.destinationFolder) {
        return std::nullopt;
    }
    return *state_.destinationFolder / name / (name + ".ptx");
}

// Both sides are resolved first, so the same file reached through a symbolic link still counts as
// open.
bool ProToolsImportSessionViewModel::existingSessionIsOpen() const
{
    return state_.existingSessionURL && state_.openSessionPath
           && standardised(*state_.existingSessionURL) == standardised(*state_.openSessionPath);
}

bool ProToolsImportSessionViewModel::plannedSessionIsOpen() const
{
    const auto planned = plannedSessionFileURL();
    return planned && state_.openSessionPath && standardised(*planned) == standardised(*state_.openSessionPath);
}

// Nullopt means that the choices do not yet add up to a destination, or that the current session
// is chosen where the caller does not allow it.
std::optional<ImportDestination> ProToolsImportSessionViewModel::importDestination(bool allowsCurrentSession) const
{
    const std::string name = trimmedName(state_.sessionFileName);
    switch (state_.destinationSession) {
    case DestinationType::currentSession:
        return allowsCurrentSession ? std::optional(ImportDestination::currentSession()) : std::nullopt;
    case DestinationType::existingSession:
        return state_.existingSessionURL ? std::optional(ImportDestination::existingSession(*state_.existingSessionURL))
                                         : std::nullopt;
    case DestinationType::newSession:
    case DestinationType::template_:
        break;
    }
    if (name.empty() || sessionNameProblem() || !state_.destinationFolder) {
        return std::nullopt;
    }
    // The planned session already exists and is open, so the import goes into it instead of
    // creating it again. This comes before the template test, so it holds for both types and even
    // when no template is set. The dereference below relies on plannedSessionIsOpen() being true
    // only for a planned path that has a value.
    if (plannedSessionIsOpen()) {
        return ImportDestination::existingSession(*plannedSessionFileURL());
    }
    if (state_.destinationSession == DestinationType::newSession) {
        return ImportDestination::newSession(name, *state_.destinationFolder);
    }
    if (!state_.settingsTemplateURL) {
        return std::nullopt;
    }
    return ImportDestination::templateFile(*state_.settingsTemplateURL, name, *state_.destinationFolder);
}

// Falls back to a general phrase while importDestination() has no answer, so the line is never
// empty.
std::string ProToolsImportSessionViewModel::destinationSummary(bool allowsCurrentSession) const
{
    const auto destination = importDestination(allowsCurrentSession);
    if (!destination) {
        return "into Pro Tools";
    }
    const auto quoted = [](const std::string& text) { return "\u201c" + text + "\u201d"; };
    return std::visit(
        [&](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, ImportDestination::CurrentSession>) {
                return "into the session open in Pro Tools";
            } else if constexpr (std::is_same_v<T, ImportDestination::NewSession>) {
                return "into the new session " + quoted(value.name);
            } else if constexpr (std::is_same_v<T, ImportDestination::ExistingSession>) {
                std::string text = "into " + quoted(stem(value.url));
                // An existing session under another destination type can only come from
                // importDestination()'s switch to the planned session that is already open; the
                // extra words tell the user why nothing new is created.
                if (state_.destinationSession != DestinationType::existingSession) {
                    text += ", already created and open in Pro Tools";
                }
                return text;
            } else if constexpr (std::is_same_v<T, ImportDestination::Template>) {
                return "into " + quoted(value.sessionName) + " (from the " + quoted(value.templateName)
                       + " template)";
            } else {
                // The remaining case names the template by its file: /T/Band.ptx and the session
                // "Mix" read as into “Mix” (from the “Band” template).
                return "into " + quoted(value.sessionName) + " (from the " + quoted(stem(value.url)) + " template)";
            }
        },
        destination->value);
}

// Picks a starting destination once per pass. An open session wins over a template, and a template
// is picked only while Pro Tools is not running.
void ProToolsImportSessionViewModel::seedDestination(bool sessionIsOpen, bool proToolsIsRunning,
                                                     bool settingsTemplateIsSet)
{
    if (state_.hasSeededDestination) {
        return;
    }
    if (sessionIsOpen) {
        state_.destinationSession = DestinationType::currentSession;
    } else if (settingsTemplateIsSet && !proToolsIsRunning) {
        state_.destinationSession = DestinationType::template_;
    } else {
        // Leaves the mark unset, so a later call can still seed, for instance once a session has
        // been opened.
        return;
    }
    state_.hasSeededDestination = true;
    notifyChanged();
}

// Takes over the import settings as a whole: the old planned routes, folders and categories are
// replaced, not merged.
void ProToolsImportSessionViewModel::applyImportDefaults(const std::optional<std::string>& templateSourcePath,
                                                         const std::optional<std::string>& templateName,
                                                         ImportMode mode, const std::vector<RouteOutput>& templateRoutes,
                                                         const std::vector<TemplateTrack>& tracks,
                                                         const std::vector<ImportCategoryDefault>& categories)
{
    // An empty path counts as no template, and without a template the tracks, planned routes and
    // folders below stay empty as well.
    state_.settingsTemplateURL =
        templateSourcePath && !templateSourcePath->empty() ? std::optional<Path>(*templateSourcePath) : std::nullopt;
    state_.settingsTemplateName = templateName;
    state_.placementMode = mode;
    keepPlacementAllowed();
    state_.templateCategories = categories;
    state_.templateTracks = state_.settingsTemplateURL ? tracks : std::vector<TemplateTrack>{};

    // Holds cleaned, lowercased names, so a category's route is added only when neither the
    // template nor an earlier category has it. With the template route "Drums" and the categories'
    // routes "drums", "Vox" and "vox", just "Vox" is added.
    std::set<std::string> known;
    for (const RouteOutput& route : templateRoutes) {
        known.insert(sk::text::lowercased(RouteOutput::cleanedName(route.name)));
    }
    std::vector<RouteOutput> categoryRoutes;
    for (const ImportCategoryDefault& category : categories) {
        if (category.route.empty()) {
            continue;
        }
        if (known.insert(sk::text::lowercased(RouteOutput::cleanedName(category.route))).second) {
            categoryRoutes.push_back(RouteOutput{category.route, std::nullopt, std::nullopt});
        }
    }
    state_.plannedSessionRoutes.clear();
    state_.templateFolders.clear();
    if (state_.settingsTemplateURL) {
        state_.plannedSessionRoutes = templateRoutes;
        state_.plannedSessionRoutes.insert(state_.plannedSessionRoutes.end(), categoryRoutes.begin(),
                                           categoryRoutes.end());
        for (const ImportCategoryDefault& category : categories) {
            if (!category.name.empty() && !category.route.empty()) {
                state_.templateFolders.emplace(category.name, category.route); // the first of a name wins
            }
        }
    }
    // The source is worked out again only if one was already decided; until the first
    // setLiveSessionName() it stays unset. This has to follow the filling of the routes and tracks
    // above, which that method reads.
    if (state_.source) {
        setLiveSessionName(state_.liveSessionName);
    }
    notifyChanged();
}

// A live session wins. Without one the template is the source, provided it brings at least one
// route or track; otherwise the source is none(), which differs from the unset state after a
// reset.
void ProToolsImportSessionViewModel::setLiveSessionName(const std::optional<std::string>& name)
{
    state_.liveSessionName = name;
    if (name) {
        state_.source = ImportSource::liveSession(*name);
    } else if (state_.settingsTemplateURL && (!state_.plannedSessionRoutes.empty() || !state_.templateTracks.empty())) {
        state_.source =
            ImportSource::template_(state_.settingsTemplateName.value_or(stem(*state_.settingsTemplateURL)));
    } else {
        state_.source = ImportSource::none();
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::setOpenSessionPath(const std::optional<Path>& path)
{
    if (state_.openSessionPath != path) {
        state_.openSessionPath = path;
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setImportAudioMode(ImportAudioMode mode)
{
    if (state_.importAudioMode != mode) {
        state_.importAudioMode = mode;
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::setSessionFileName(const std::string& name)
{
    state_.sessionFileName = name;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setDestinationFolder(const Path& folder)
{
    state_.destinationFolder = folder;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setExistingSessionURL(const Path& url)
{
    state_.existingSessionURL = url;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setMoveIntoMatchingFolders(bool moves)
{
    if (moves == moveIntoMatchingFolders_) {
        return;
    }
    // keepPlacementAllowed() may notify too; the batch folds both notices into one changed().
    const ChangeBatch batch(*this);
    moveIntoMatchingFolders_ = moves;
    keepPlacementAllowed();
    notifyChanged();
}

// In trackPreset mode judgeResumedChoices() measures restored choices against these names, so they
// should be set before the first catalogue read after a resume.
void ProToolsImportSessionViewModel::setTrackPresets(const std::optional<std::string>& folderPath,
                                                     std::vector<std::string> names)
{
    if (folderPath == trackPresetsFolderPath_ && names == trackPresets_) {
        return;
    }
    trackPresetsFolderPath_ = folderPath;
    trackPresets_ = std::move(names);
    notifyChanged();
}

void ProToolsImportSessionViewModel::setEditorTempo(const ve::Tempo& tempo)
{
    if (!(state_.editorTempo.bpm == tempo.bpm && state_.editorTempo.signature == tempo.signature)) {
        state_.editorTempo = tempo;
        notifyChanged();
    }
}

} // namespace quenda
