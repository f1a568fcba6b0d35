/*
 * Reads a Pro Tools template in a coroutine and merges it into the stored import settings. read
 * starts runRead, which ends in readFailed or readFinished; the latter applies the result at once
 * if the categories are unchanged, and otherwise parks it in pending_ and raises a question.
 * keepCategories or generateCategories answers that question, and both finish through apply, which
 * writes to the store. The route catalogue is suspended when a read starts and resumed when it
 * fails or finishes, not when the question is answered.
 */
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/settings/ExportCategoryDefaults.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/settings/DefaultSessionTemplate.h>

#include <QPointer>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace quenda {

using sk::log::pub;

// Compares only the field that the kind uses: two reading states differ by phase and two failed
// ones by text, while idle states are equal whatever else they hold.
bool TemplateLoader::State::operator==(const State& other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::reading:
        return phase == other.phase;
    case Kind::failed:
    case Kind::warned:
        return text == other.text;
    case Kind::idle:
        return true;
    }
    return true;
}

TemplateLoader::TemplateLoader(SessionTemplateReading& reader, SettingsStore& store, SessionRouteCatalogue* catalogue,
                               std::function<std::optional<ProToolsTemplateContent>()> shippedRead, QObject* parent)
    : QObject(parent)
    , reader_(reader)
    , store_(store)
    , catalogue_(catalogue)
    , shippedRead_(std::move(shippedRead))
{
    // Without a reader of its own the loader uses the built-in template content, so
    // usesShippedTemplate can call shippedRead_ without testing it.
    if (!shippedRead_) {
        shippedRead_ = [] { return DefaultSessionTemplate::bakedContent(); };
    }
}

TemplateLoader::~TemplateLoader() = default;

// Emits on every call, even when the new state equals the old one.
void TemplateLoader::setState(State state)
{
    state_ = std::move(state);
    emit stateChanged();
}

void TemplateLoader::setDecision(std::optional<CategoryDecision> decision)
{
    categoryDecision_ = std::move(decision);
    emit categoryDecisionChanged();
}

void TemplateLoader::read(std::optional<std::filesystem::path> url, bool allowsCachedRead)
{
    // One read at a time: a call during a read is dropped, not queued. The state changes to
    // reading before the task starts, so a second call is turned away from then on.
    if (state_.kind == State::Kind::reading) {
        return;
    }
    setState(State::reading(SessionTemplateReadPhase::waitingForProTools));
    // Undone by resumeCatalogue, so each way out of a read has to call it, or the catalogue stays
    // suspended.
    if (catalogue_ != nullptr) {
        catalogue_->setSuspended(true);
        catalogue_->cancelRead();
    }
    // The task holds a QPointer instead of this, so it can notice that the loader is gone.
    readTask_ = sk::TaskHandle<void>::start(
        [self = QPointer<TemplateLoader>(this), url = std::move(url), allowsCachedRead](std::stop_token) {
            return runRead(self, url, allowsCachedRead);
        });
}

// Takes its arguments by value because they live in the coroutine's frame across the co_await,
// after read has returned. The loader may be destroyed during that wait, so self is tested again
// before each use that follows.
QCoro::Task<void> TemplateLoader::runRead(QPointer<TemplateLoader> self, std::optional<std::filesystem::path> url,
                                          bool allowsCachedRead)
{
    if (self == nullptr) {
        co_return;
    }
    // A missing path goes through readFailed like any other error, which also resumes the
    // catalogue.
    if (!url) {
        const SessionTemplateReadError error = SessionTemplateReadError::readFailed("No template was chosen.");
        self->readFailed(error, error.message());
        co_return;
    }
    SessionTemplateReadPhaseCallback onPhase = [self](SessionTemplateReadPhase phase) {
        if (self != nullptr) {
            self->reportPhase(phase);
        }
    };
    const TemplateCachePolicy policy =
        allowsCachedRead ? TemplateCachePolicy::cacheIfAvailable : TemplateCachePolicy::fresh;
    SessionTemplateReadOutcome outcome;
    // UserFacingError comes first because its message() is the text for the user; the handler for
    // other exceptions has only what() to show. In the opposite order the general handler would
    // take both.
    try {
        outcome = co_await self->reader_.read(*url, policy, std::move(onPhase));
    } catch (const sk::UserFacingError& error) {
        if (self != nullptr) {
            self->readFailed(error, error.message());
        }
        co_return;
    } catch (const std::exception& error) {
        if (self != nullptr) {
            self->readFailed(error, error.what());
        }
        co_return;
    }
    if (self != nullptr) {
        self->readFinished(outcome, *url);
    }
}

void TemplateLoader::reportPhase(SessionTemplateReadPhase phase)
{
    setState(State::reading(phase));
}

// The suspension is lifted before the refresh is asked for. The catalogue is optional, so a null
// one is skipped.
void TemplateLoader::resumeCatalogue()
{
    if (catalogue_ != nullptr) {
        catalogue_->setSuspended(false);
        catalogue_->refresh();
    }
}

// The log gets what() and the window gets userText; the two may differ.
void TemplateLoader::readFailed(const std::exception& error, const std::string& userText)
{
    AppLog::general().error("template: read failed — ", pub(error.what()));
    setState(State::failed(userText));
    resumeCatalogue();
}

// Ends in one of three ways: failed when the template yields no settings, applied when its
// categories equal the current ones, or a question when they differ.
void TemplateLoader::readFinished(const SessionTemplateReadOutcome& outcome, const std::filesystem::path& url)
{
    const ImportDefaults& current = store_.importDefaults();
    std::optional<ImportDefaults> generated = current.applyingTemplate(outcome.content);
    const std::string fileName = url.stem().string();
    if (!generated) {
        setState(State::failed("“" + fileName + "” has no routing folders, so there are no categories to read from it."));
        resumeCatalogue();
        return;
    }
    std::optional<std::string> warning;
    if (outcome.warning) {
        warning = outcome.warning->message();
    }
    // With equal categories there is nothing to ask. The template is attached directly and the
    // export categories are rebuilt from it.
    if (generated->categories == current.categories) {
        apply(*generated, warning, true);
        resumeCatalogue();
        return;
    }
    // The counts and names are taken here because generated is moved into pending_ below and must
    // not be read after that.
    const int generatedCount = static_cast<int>(generated->categories.size());
    const int configuredCount = static_cast<int>(current.categories.size());
    const std::string logName = generated->templateName.value_or("?");
    CategoryDecision decision{generated->templateName.value_or(fileName), generatedCount, configuredCount};
    pending_ = Pending{std::move(*generated), std::move(warning)};
    // pending_ is filled before the question is announced, so a listener that answers straight
    // away finds something to apply.
    setState(State::idle());
    setDecision(std::move(decision));
    AppLog::general().notice("template: read '", pub(logName), "' → asking about ", pub(std::to_string(generatedCount)),
                             " categories (", pub(std::to_string(configuredCount)), " currently configured)");
    resumeCatalogue();
}

// Requires pending_ to be set. Only the template fields listed here are carried over, so a new one
// in ImportDefaults has to be added. For example, with 5 categories configured and 8 generated,
// keeping gives the 5 with the new routes and tracks, and generating gives the 8.
ImportDefaults TemplateLoader::answered(bool withCategories) const
{
    // The answer lands on the settings as they are now: edits made while the question waited stay.
    ImportDefaults result = store_.importDefaults();
    const ImportDefaults& generated = pending_->generated;
    result.templatePath = generated.templatePath;
    result.templateName = generated.templateName;
    result.templateSourcePath = generated.templateSourcePath;
    result.templateTracks = generated.templateTracks;
    result.templateFolders = generated.templateFolders;
    result.templateRoutes = generated.templateRoutes;
    if (withCategories) {
        result.categories = generated.categories;
    }
    return result;
}

void TemplateLoader::keepCategories()
{
    if (!pending_) {
        return;
    }
    const ImportDefaults merged = answered(false);
    AppLog::general().notice("template: user kept ", pub(std::to_string(merged.categories.size())),
                             " existing categories; attached '", pub(merged.templateName.value_or("?")), "' with ",
                             pub(std::to_string(merged.templateRoutes.size())), " routes and ",
                             pub(std::to_string(merged.templateTracks.size())), " tracks");
    // False leaves the export categories alone, as the import categories they go with were kept.
    apply(merged, pending_->warning, false);
}

void TemplateLoader::generateCategories()
{
    if (!pending_) {
        return;
    }
    AppLog::general().notice("template: user chose to generate ",
                             pub(std::to_string(pending_->generated.categories.size())),
                             " categories from the template");
    apply(answered(true), pending_->warning, true);
}

// The defaults passed in must not refer to pending_, which is emptied before they are read; the
// callers pass values of their own.
void TemplateLoader::apply(const ImportDefaults& defaults, const std::optional<std::string>& warning, bool rebuildExport)
{
    const std::optional<std::string> warningText = warning; // `warning` may live in pending_
    // The question is answered before the store tells anyone: a listener that answers again (a
    // second click arriving meanwhile) finds nothing pending instead of applying it once more.
    pending_.reset();
    setDecision(std::nullopt);
    store_.setImportDefaults(defaults);
    if (rebuildExport) {
        // Built from the same categories and folders that were just stored for the import, so both
        // sides match.
        store_.setExportCategories(ExportCategoryOps::settingsDefaults(defaults.categories, defaults.templateFolders));
    }
    AppLog::general().notice("template: applied '", pub(defaults.templateName.value_or("?")), "' → ",
                             pub(std::to_string(defaults.categories.size())), " categories, ",
                             pub(std::to_string(defaults.templateRoutes.size())), " routes");
    // Set last, so a listener that sees idle or warned finds the store already up to date.
    setState(warningText ? State::warned(*warningText) : State::idle());
}

// Dismisses a finished message only; a running read keeps its state.
void TemplateLoader::reset()
{
    if (state_.kind == State::Kind::failed || state_.kind == State::Kind::warned) {
        setState(State::idle());
    }
}

// Drops an open question first, so a late answer can't put the template back over the restored
// defaults.
void TemplateLoader::restoreDefaults()
{
    pending_.reset();
    setDecision(std::nullopt);
    store_.resetToShippedDefaults();
    setState(State::idle());
}

std::string TemplateLoader::openFailureText(const std::string& description)
{
    return "Couldn’t open the template: " + description;
}

// Shows a failure from outside a read. The catalogue is not resumed, since only read suspends it.
void TemplateLoader::openFailed(const std::string& description)
{
    setState(State::failed(openFailureText(description)));
}

// Nullopt means the file can be used. The name is tested before the disk, so a wrong extension is
// reported even for a file that doesn't exist.
std::optional<std::string> TemplateLoader::unusableTemplateReason(const std::filesystem::path& file)
{
    if (file.empty()) {
        return "No template was chosen.";
    }
    std::string extension = file.extension().string();
    // Lower case lets "Mix.PTXT" pass as ".ptxt". The unsigned char parameter matters because
    // tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".ptxt" && extension != ".ptx") {
        return "“" + file.filename().string() + "” is not a Pro Tools template or session.";
    }
    std::error_code error;
    // The error_code overload doesn't throw: a file that can't be examined counts as absent, and
    // so does a folder with a matching extension.
    if (!std::filesystem::is_regular_file(file, error)) {
        return "“" + file.filename().string() + "” is not on this computer.";
    }
    return std::nullopt;
}

bool TemplateLoader::usesShippedTemplate() const
{
    const std::optional<ProToolsTemplateContent> shipped = shippedRead_();
    const std::optional<std::string>& path = store_.importDefaults().templatePath;
    // False without shipped content or a stored path. Paths compare by their text, not on disk, so
    // another spelling of the same file doesn't match.
    return shipped && path && std::filesystem::path(*path) == shipped->sessionPath;
}

} // namespace quenda
