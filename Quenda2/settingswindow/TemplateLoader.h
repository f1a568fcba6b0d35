#pragma once

// Reads a Pro Tools session template chosen in the settings and applies it to the settings store:
// its tracks, folders and routes, and categories generated from its routing folders, after asking
// whether to generate or keep when those differ from the configured ones. The route catalogue is
// paused while the read drives Pro Tools. Failures are states with a text, never thrown. Main thread.

#include <Quenda2/automation/templates/SessionTemplateRead.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quenda {

class SessionRouteCatalogue;
class SessionTemplateReading;
class SettingsStore;

class TemplateLoader : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { reading, failed, warned, idle };
        Kind kind = Kind::idle;
        SessionTemplateReadPhase phase = SessionTemplateReadPhase::waitingForProTools; // reading only
        std::string text{};                                                             // failed, warned

        static State reading(SessionTemplateReadPhase p) { return {Kind::reading, p, {}}; }
        static State failed(std::string t) { return {Kind::failed, {}, std::move(t)}; }
        static State warned(std::string t) { return {Kind::warned, {}, std::move(t)}; }
        static State idle() { return {}; }
        bool operator==(const State& other) const;
    };

    struct CategoryDecision {
        std::string templateName;
        int categoryCount = 0;
        int replacedCount = 0;
        bool operator==(const CategoryDecision&) const = default;
    };

    // `shippedRead` is the read of the shipped default template (its installed session), none
    // when it is unavailable; empty: DefaultSessionTemplate's.
    TemplateLoader(SessionTemplateReading& reader, SettingsStore& store, SessionRouteCatalogue* catalogue,
                   std::function<std::optional<ProToolsTemplateContent>()> shippedRead = {}, QObject* parent = nullptr);
    ~TemplateLoader() override;

    const State& state() const { return state_; }
    const std::optional<CategoryDecision>& categoryDecision() const { return categoryDecision_; }
    SessionRouteCatalogue* catalogue() const { return catalogue_; }

    // Ignored while a read runs.
    void read(std::optional<std::filesystem::path> url, bool allowsCachedRead);
    void generateCategories();
    void keepCategories();
    // Clears a failure or a warning.
    void reset();
    // Back to the shipped template and categories: a pending read result and question are
    // dropped, nothing is asked.
    void restoreDefaults();
    void openFailed(const std::string& description);
    // Why `file` cannot be read as a template (it must be an existing regular ".ptxt" or ".ptx"
    // file); none when it can. Files named by a preset come from another machine.
    static std::optional<std::string> unusableTemplateReason(const std::filesystem::path& file);
    bool usesShippedTemplate() const;
    void reportPhase(SessionTemplateReadPhase phase);

    static std::string openFailureText(const std::string& description);

signals:
    void stateChanged();
    void categoryDecisionChanged();

private:
    struct Pending {
        ImportDefaults generated;
        std::optional<std::string> warning;
    };

    static QCoro::Task<void> runRead(QPointer<TemplateLoader> self, std::optional<std::filesystem::path> url,
                                     bool allowsCachedRead);
    void setState(State state);
    void setDecision(std::optional<CategoryDecision> decision);
    void readFailed(const std::exception& error, const std::string& userText);
    void readFinished(const SessionTemplateReadOutcome& outcome, const std::filesystem::path& url);
    void apply(const ImportDefaults& defaults, const std::optional<std::string>& warning, bool rebuildExport);
    // The template's fields (and on generating its categories) over the store's values now.
    ImportDefaults answered(bool withCategories) const;
    void resumeCatalogue();

    State state_;
    std::optional<CategoryDecision> categoryDecision_;
    std::optional<Pending> pending_;
    SessionTemplateReading& reader_;
    SettingsStore& store_;
    SessionRouteCatalogue* catalogue_;
    std::function<std::optional<ProToolsTemplateContent>()> shippedRead_;
    sk::TaskHandle<void> readTask_;
};

} // namespace quenda
