/*
 * Holds the state behind the settings window and makes its parts in two stages. configure() makes
 * the store and the panes that need only services, while the route catalogue, the template loader
 * and the imports and export panes wait until a section that uses them is shown. The section
 * changes by the user's choice, by the tour or when the window appears, and each of these ends in
 * followSection() and changed(). Most properties are worked out afresh from the parts, so
 * changed() is what makes QML read them again.
 */
#include <Quenda2/settingswindow/SettingsWindowModel.h>

#include <Quenda2/settingswindow/SettingsText.h>
#include <Quenda2/onboarding/OnboardingState.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/recognition/AudioOutputDevices.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/AccountSettingsPaneModel.h>
#include <Quenda2/settingswindow/ExportSettingsPaneModel.h>
#include <Quenda2/settingswindow/GeneralSettingsPaneModel.h>
#include <Quenda2/settingswindow/PresetBarModel.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/ui/Theme.h>

#include <QCoreApplication>
#include <QVariantMap>

#include <array>

namespace quenda::settingswindow {

namespace {

// No tour and a tour without a current step both give nullopt, so followTourStep() sees no
// difference between them.
std::optional<std::string> stepID(const onboarding::OnboardingState* tour)
{
    const onboarding::OnboardingStep* step = tour != nullptr ? tour->currentStep() : nullptr;
    return step != nullptr ? std::optional(step->id) : std::nullopt;
}

// A static inside a function is made on first use, so setDefaultServices() may be called at any
// point of start-up.
std::function<SettingsWindowServices()>& defaultServices()
{
    static std::function<SettingsWindowServices()> make;
    return make;
}

QString phaseText(SessionTemplateReadPhase phase)
{
    switch (phase) {
    case SessionTemplateReadPhase::readingCache:
        return QStringLiteral("Reading the template…");
    case SessionTemplateReadPhase::waitingForProTools:
        return QStringLiteral("Waiting for Pro Tools…");
    case SessionTemplateReadPhase::closingSession:
        return QStringLiteral("Closing your session…");
    case SessionTemplateReadPhase::creatingSession:
        return QStringLiteral("Creating a session from the template…");
    case SessionTemplateReadPhase::readingTracks:
        return QStringLiteral("Reading the template's tracks…");
    case SessionTemplateReadPhase::readingRouting:
        return QStringLiteral("Reading the template's routing…");
    case SessionTemplateReadPhase::restoringSession:
        return QStringLiteral("Restoring your session…");
    }
    return {};
}

} // namespace

SettingsWindowModel::SettingsWindowModel(QObject* parent) : QObject(parent) {}

SettingsWindowModel::~SettingsWindowModel()
{
    // The connection goes first, so that no tour signal can reach followTourStep() while the panes
    // are being taken down.
    QObject::disconnect(tourWatch_);
    // The panes and the loader refer to the store: they go first.
    importsPane_.reset();
    exportPane_.reset();
    generalPane_.reset();
    accountPane_.reset();
    presetBar_.reset();
    shortcutsPane_.reset();
    visualizerPane_.reset();
    // The visualizer pane was given a plain pointer to the devices, so they go after it. For the
    // same reason the catalogue goes after the loader and the two shared panes.
    outputDevices_.reset();
    loader_.reset();
    catalogue_.reset();
}

void SettingsWindowModel::setDefaultServices(std::function<SettingsWindowServices()> make)
{
    defaultServices() = std::move(make);
}

// Runs once QML has set the properties. A model already configured from C++ keeps its services,
// and without a factory it stays unconfigured.
void SettingsWindowModel::componentComplete()
{
    if (!configured_ && defaultServices()) {
        configure(defaultServices()());
    }
}

// Takes effect once. A call without settings changes nothing and leaves the model open to a later
// call; after a successful one, further calls are ignored. The store is made before the panes,
// which hold references to it.
void SettingsWindowModel::configure(SettingsWindowServices services)
{
    if (configured_ || services.settings == nullptr) {
        return;
    }
    configured_ = true;
    services_ = std::move(services);
    store_ = std::make_unique<SettingsStore>(
        services_.settings, SettingsStoreOptions{services_.sleeper, {}, services_.saveWhenApplicationQuits});
    connect(store_.get(), &SettingsStore::importDefaultsChanged, this, &SettingsWindowModel::changed);
    saveStatus_ = std::make_unique<ui::SettingsSaveStatus>(services_.defaults);
    presetBar_ = std::make_unique<PresetBarModel>(*store_, saveStatus_.get(), services_.defaults);
    colourPalette_ = std::make_unique<pickers::ColourPalette>(services_.defaults, nullptr);
    // The general, shortcuts and visualizer panes take the defaults by reference, so without
    // defaults they stay null.
    if (services_.defaults != nullptr) {
        generalPane_ = std::make_unique<GeneralSettingsPaneModel>(
            *store_, *services_.defaults, services_.logs,
            GeneralSettingsPaneModel::LoginItem{services_.launchAtLoginEnabled, services_.setLaunchAtLogin});
    }
    if (services_.defaults != nullptr) {
        // Filled in before the shortcuts pane is made, since the pane receives the function in its
        // constructor. A caller that passes its own keeps the global hot keys out of play.
        if (!services_.suspendHotKeyDispatch) {
            services_.suspendHotKeyDispatch = [](bool suspended) {
                GlobalHotKeys::shared().setDispatchSuspended(suspended);
            };
        }
        shortcutsPane_ = std::make_unique<ShortcutsSettingsPaneModel>(
            *services_.defaults,
            services_.refusals != nullptr ? *services_.refusals : PrintShortcutRefusals::shared(),
            services_.suspendHotKeyDispatch);
    }
    outputDevices_ = services_.makeOutputDevices ? services_.makeOutputDevices() : std::make_unique<AudioOutputDevices>();
    // visualizerPane() depends on whether the list is loaded, so QML must ask again when that
    // changes.
    connect(outputDevices_.get(), &AudioOutputDevices::isLoadedChanged, this, &SettingsWindowModel::changed);
    if (services_.defaults != nullptr) {
        visualizerPane_ = std::make_unique<VisualizerSettingsPaneModel>(*services_.defaults, outputDevices_.get());
    }
    if (services_.auth != nullptr) {
        accountPane_ = std::make_unique<AccountSettingsPaneModel>(*services_.auth);
        // The main window is asked for before this one is told to close.
        connect(accountPane_.get(), &AccountSettingsPaneModel::loggedOut, this, [this] {
            emit mainWindowRequested();
            emit closeRequested();
        });
    }
    emit changed();
}

QVariantList SettingsWindowModel::sidebarRows() const
{
    QVariantList rows;
    for (SettingsSection section : onboarding::allSettingsSections) {
        const SectionTexts& texts = textsOf(section);
        rows << QVariantMap{{QStringLiteral("id"), settingsText(texts.rawValue)},
                            {QStringLiteral("title"), settingsText(texts.title)},
                            {QStringLiteral("symbol"), settingsText(texts.symbol)},
                            {QStringLiteral("isManual"), false}};
        // The manual's row follows Onboarding and is left out without a usable address. Its id
        // "manual" names no section: selectSection() would clear the choice, so isManual tells the
        // view to treat the row differently.
        if (section == SettingsSection::onboarding && services_.manualAddress.isValid() &&
            !services_.manualAddress.isEmpty()) {
            rows << QVariantMap{{QStringLiteral("id"), QStringLiteral("manual")},
                                {QStringLiteral("title"), QStringLiteral("Manual")},
                                {QStringLiteral("symbol"), QStringLiteral("book")},
                                {QStringLiteral("isManual"), true}};
        }
    }
    return rows;
}

QString SettingsWindowModel::section() const
{
    return section_ ? settingsText(textsOf(*section_).rawValue) : QString();
}

// With no section chosen the title is that of imports, the pane prepareOnAppear() builds in that
// case, while section() stays empty.
QString SettingsWindowModel::windowTitle() const
{
    return settingsText(textsOf(section_.value_or(SettingsSection::imports)).subtitle);
}

QStringList SettingsWindowModel::builtSections() const
{
    // Walks the fixed section order, so the names do not come in the order in which the sections
    // were shown.
    QStringList names;
    for (SettingsSection section : onboarding::allSettingsSections) {
        if (built_.contains(section)) {
            names << settingsText(textsOf(section).rawValue);
        }
    }
    return names;
}

bool SettingsWindowModel::showsPresetBar() const
{
    return !section_ || *section_ == SettingsSection::imports || *section_ == SettingsSection::export_;
}

QUrl SettingsWindowModel::formAddress() const
{
    if (!section_ || (*section_ != SettingsSection::reportBug && *section_ != SettingsSection::requestFeature) ||
        !services_.hostedFormsBase.isValid() || services_.hostedFormsBase.isEmpty()) {
        return {};
    }
    QUrl address = services_.hostedFormsBase;
    QString path = address.path();
    // Trailing slashes are cut so that the joined path has a single one: "/forms//" becomes
    // "/forms" and then "/forms/embed/dUdU0V" for a bug report. A bare "/" becomes empty and gives
    // "/embed/dUdU0V".
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    address.setPath(path + (*section_ == SettingsSection::reportBug ? QStringLiteral("/embed/dUdU0V")
                                                                    : QStringLiteral("/embed/d9IRUv")));
    // Replaces a query the base address may carry.
    address.setQuery(QStringLiteral("alignLeft=1&transparentBackground=1"));
    return address;
}

void SettingsWindowModel::build(SettingsSection section)
{
    // Inserted before the shared objects are prepared, because makeSharedPanes() makes a pane only
    // for a section found in this set.
    built_.insert(section);
    if (section == SettingsSection::imports || section == SettingsSection::export_) {
        prepareSharedObjects();
    }
}

// May be called each time imports or export is shown: what exists is kept. The order matters, as
// the loader needs the catalogue and the imports pane takes both. Without route discovery none of
// them is made.
void SettingsWindowModel::prepareSharedObjects()
{
    if (store_ == nullptr || services_.routeDiscovery == nullptr) {
        return;
    }
    if (catalogue_ == nullptr) {
        SettingsStore* store = store_.get();
        // The function reads the store at each refresh, so it sees the template routes of that
        // moment. Its plain pointer holds because the destructor drops the catalogue while the
        // store still stands.
        catalogue_ = std::make_unique<SessionRouteCatalogue>(services_.sessionManager, *services_.routeDiscovery,
                                                             [store] { return store->importDefaults().templateRoutes; });
    }
    // The state is idle only until a refresh has run, so going back to the pane starts no second
    // read. A refresh skipped because the catalogue was suspended leaves it idle, and the next
    // showing tries again.
    if (catalogue_->state() == SessionRouteCatalogue::State::of(SessionRouteCatalogue::State::Kind::idle)) {
        catalogue_->refresh();
    }
    if (loader_ == nullptr && services_.templateReader != nullptr) {
        loader_ = std::make_unique<TemplateLoader>(*services_.templateReader, *store_, catalogue_.get());
        connect(loader_.get(), &TemplateLoader::stateChanged, this, &SettingsWindowModel::changed);
        connect(loader_.get(), &TemplateLoader::categoryDecisionChanged, this, &SettingsWindowModel::changed);
    }
    makeSharedPanes();
}

void SettingsWindowModel::makeSharedPanes()
{
    // The two panes stand once their section has been shown and the objects they share exist.
    if (store_ == nullptr || catalogue_ == nullptr) {
        return;
    }
    if (importsPane_ == nullptr && built_.contains(SettingsSection::imports)) {
        // The loader is null when there is no template reader; the pane is made all the same.
        importsPane_ = std::make_unique<ImportSettingsPaneModel>(*store_, *catalogue_, loader_.get(), services_.defaults);
    }
    if (exportPane_ == nullptr && built_.contains(SettingsSection::export_)) {
        exportPane_ = std::make_unique<ExportSettingsPaneModel>(*store_, *catalogue_, services_.defaults);
    }
}

// A name that matches no section clears the choice, and the window then counts as showing imports.
void SettingsWindowModel::selectSection(const QString& raw)
{
    const std::optional<SettingsSection> chosen = sectionNamed(raw.toStdString());
    // Set before the tour is told. Its answer may run followTourStep() inside this call and move
    // section_ on, and a later assignment would undo that. If choosing Shortcuts leads to a step
    // that shows General, section_ is already General when followSection() runs.
    section_ = chosen;
    if (chosen) {
        built_.insert(*chosen);
        // A step that waits for this pane moves on; the next step may show a section of its own.
        if (tour_) {
            tour_->noteSettingsPane(*chosen);
        }
        if (*chosen == SettingsSection::imports || *chosen == SettingsSection::export_) {
            prepareSharedObjects();
        }
    }
    followSection();
    // A list that did not load is read again when the pane is chosen.
    if (chosen == SettingsSection::visualizer && outputDevices_ != nullptr && !outputDevices_->isLoaded()) {
        outputDevices_->refresh();
    }
    emit changed();
}

// Brings what depends on the shown section into line with section_, so it must run after each
// change of it. Running it again for the same section keeps the form's pane.
void SettingsWindowModel::followSection()
{
    if (shortcutsPane_ != nullptr && section_ != SettingsSection::shortcuts) {
        shortcutsPane_->stopRecording();
    }
    // A form's pane lives while its section is shown; the other form's section makes its own.
    // The view that shows a form goes with the next frame: its model goes only after it.
    const QUrl form = formAddress();
    // Going from one form to the other gives a different address, so the old pane goes here and
    // the next block makes the new one.
    if (formPane_ != nullptr && (form.isEmpty() || formPane_->url() != form)) {
        formPane_.release()->deleteLater();
    }
    if (!form.isEmpty() && formPane_ == nullptr) {
        formPane_ = std::make_unique<EmbeddedFormModel>(form, ui::Theme::windowBackground().name(QColor::HexRgb),
                                                        nullptr, services_.links);
    }
}

void SettingsWindowModel::prepareOnAppear()
{
    // The window opens on the tour's section whatever its step waits for; the tour is not told.
    if (const onboarding::OnboardingStep* step = tour_ ? tour_->currentStep() : nullptr;
        step != nullptr && step->settingsSection) {
        section_ = step->settingsSection;
    }
    // The step now on show counts as seen, so a changed signal from the tour within the same step
    // does not move the window again.
    tourStepID_ = stepID(tour_);
    // With no section, imports is built but section_ stays unset.
    build(section_.value_or(SettingsSection::imports));
    followSection();
    if (section_ == SettingsSection::visualizer && outputDevices_ != nullptr && !outputDevices_->isLoaded()) {
        outputDevices_->refresh();
    }
    emit changed();
}

QObject* SettingsWindowModel::tourObject() const
{
    return tour_.data();
}

void SettingsWindowModel::setTour(QObject* tour)
{
    // An object of another type becomes null here and so takes the tour away, like passing null.
    auto* state = qobject_cast<onboarding::OnboardingState*>(tour);
    if (state == tour_) {
        return;
    }
    QObject::disconnect(tourWatch_);
    tour_ = state;
    // A new tour's present step is taken as seen: handing over the tour does not switch the
    // section, only a later step does or the window appearing.
    tourStepID_ = stepID(state);
    if (state != nullptr) {
        tourWatch_ = connect(state, &content::ContentTour::changed, this, &SettingsWindowModel::followTourStep);
    }
    emit tourChanged();
}

void SettingsWindowModel::followTourStep()
{
    std::optional<std::string> id = stepID(tour_);
    if (id == tourStepID_) {
        return;
    }
    // Stored before the checks below, so a step passed over here is not taken up by a later signal
    // for the same step.
    tourStepID_ = std::move(id);
    const onboarding::OnboardingStep* step = tour_ ? tour_->currentStep() : nullptr;
    // A step with a gate waits for something to happen, so the window does not go to its section
    // by itself; selectSection() reports the user's own choice.
    if (step == nullptr || !step->settingsSection || step->gate.kind != onboarding::OnboardingGate::Kind::none ||
        section_ == step->settingsSection) {
        return;
    }
    section_ = step->settingsSection;
    built_.insert(*section_);
    // Only the panes are made here. A tour step starts no route read, and a pane whose shared
    // objects do not exist yet waits for prepareSharedObjects().
    makeSharedPanes();
    followSection();
    emit changed();
}

void SettingsWindowModel::handleTemplatePick(const QUrl& file)
{
    // The pick is only held; reading starts in readConfirmedTemplate(). An empty address drops an
    // earlier pick.
    awaitingConfirmation_ = file.isEmpty() ? std::nullopt : std::optional(file);
    emit changed();
}

void SettingsWindowModel::templatePickFailed(const QString& description)
{
    if (loader_ != nullptr) {
        loader_->openFailed(description.toStdString());
    }
}

void SettingsWindowModel::readConfirmedTemplate()
{
    // The pick is taken out before changed() is sent, so listeners see the question gone and a
    // second call finds nothing to read.
    const std::optional<QUrl> file = std::exchange(awaitingConfirmation_, std::nullopt);
    emit changed();
    if (loader_ != nullptr && file) {
        loader_->read(std::filesystem::path(file->toLocalFile().toStdString()), false);
    }
}

void SettingsWindowModel::cancelTemplateRead()
{
    // Drops a pick that still waits for its answer; a read already running goes on.
    awaitingConfirmation_.reset();
    emit changed();
}

bool SettingsWindowModel::templateReading() const
{
    return loader_ != nullptr && loader_->state().kind == TemplateLoader::State::Kind::reading;
}

QString SettingsWindowModel::templateStatus() const
{
    if (loader_ == nullptr) {
        return {};
    }
    const TemplateLoader::State& state = loader_->state();
    switch (state.kind) {
    case TemplateLoader::State::Kind::reading:
        return phaseText(state.phase);
    case TemplateLoader::State::Kind::failed:
    case TemplateLoader::State::Kind::warned:
        return QString::fromStdString(state.text);
    case TemplateLoader::State::Kind::idle:
        return {};
    }
    return {};
}

// Guards the three texts below, which read the decision without a check of their own.
bool SettingsWindowModel::decisionPresented() const
{
    return loader_ != nullptr && loader_->categoryDecision().has_value();
}

QString SettingsWindowModel::decisionTitle() const
{
    return decisionPresented()
               ? QStringLiteral("Generate categories from “") +
                     QString::fromStdString(loader_->categoryDecision()->templateName) + QStringLiteral("”?")
               : QString();
}

QString SettingsWindowModel::generateLabel() const
{
    // A count of 12 gives "Generate 12 Categories"; keepLabel() works the same way with the number
    // of categories that would be replaced.
    return decisionPresented() ? QStringLiteral("Generate %1 Categories").arg(loader_->categoryDecision()->categoryCount)
                               : QString();
}

QString SettingsWindowModel::keepLabel() const
{
    return decisionPresented() ? QStringLiteral("Keep My %1 Categories").arg(loader_->categoryDecision()->replacedCount)
                               : QString();
}

void SettingsWindowModel::generateCategories()
{
    if (loader_ != nullptr) {
        loader_->generateCategories();
    }
}

void SettingsWindowModel::keepCategories()
{
    if (loader_ != nullptr) {
        loader_->keepCategories();
    }
}

QString SettingsWindowModel::templateName() const
{
    if (store_ == nullptr) {
        return {};
    }
    // The shipped template has a fixed name, which goes before whatever name the store holds.
    if (loader_ != nullptr && loader_->usesShippedTemplate()) {
        return QStringLiteral("Quenda_template");
    }
    return QString::fromStdString(store_->importDefaults().templateName.value_or(""));
}

bool SettingsWindowModel::templateButtonShowsName() const
{
    // While a read runs the name is hidden, so the button's text, its tooltip and the reset all
    // act as if no template were chosen.
    return !templateName().isEmpty() && !templateReading();
}

QString SettingsWindowModel::templateButtonText() const
{
    return templateButtonShowsName() ? templateName() : QStringLiteral("Select template…");
}

QString SettingsWindowModel::templateButtonTooltip() const
{
    return templateButtonShowsName()
               ? QStringLiteral("Read a different template. Reading closes and reopens your open Pro Tools session.")
               : QStringLiteral("A Pro Tools session (.ptxt/.ptx). Reading it closes and reopens your open Pro Tools "
                                "session.");
}

bool SettingsWindowModel::showsTemplateReset() const
{
    // store_ needs no check: a name is shown only when there is a store, and the left side is
    // tested first.
    return templateButtonShowsName() && store_->isImportCustomised();
}

void SettingsWindowModel::restoreShippedTemplate()
{
    if (loader_ != nullptr) {
        loader_->restoreDefaults();
    }
}

QString SettingsWindowModel::versionText() const
{
    const QString version = QCoreApplication::applicationVersion();
    const QString shortVersion = version.isEmpty() ? QStringLiteral("—") : version;
    const QString build = qApp != nullptr ? qApp->property("buildVersion").toString() : QString();
    // A missing part becomes a dash: version 2.1 without a build gives "2.1 (—)", and with neither
    // it reads "— (—)".
    return shortVersion + QStringLiteral(" (") + (build.isEmpty() ? QStringLiteral("—") : build) + QStringLiteral(")");
}

namespace {

// Only web addresses go to the browser.
void openInBrowser(signin::LinkOpener* links, const QUrl& address)
{
    // QUrl gives the scheme in lower case, so an address typed with "HTTPS" passes too.
    const QString scheme = address.scheme();
    if (address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        (links != nullptr ? *links : signin::desktopLinkOpener()).open(address);
    }
}

} // namespace

void SettingsWindowModel::openManual()
{
    openInBrowser(services_.links, services_.manualAddress);
}

void SettingsWindowModel::openWebsite()
{
    openInBrowser(services_.links, services_.websiteAddress);
}

VisualizerSettingsPaneModel* SettingsWindowModel::visualizerPane() const
{
    // Null until the device list is loaded, even though the pane itself exists, so the view never
    // shows it over an unread list.
    return outputDevices_ != nullptr && outputDevices_->isLoaded() ? visualizerPane_.get() : nullptr;
}

bool SettingsWindowModel::automaticUpdateChecks() const
{
    return services_.updater != nullptr && services_.updater->automaticChecks();
}

void SettingsWindowModel::setAutomaticUpdateChecks(bool on)
{
    if (services_.updater != nullptr) {
        services_.updater->setAutomaticChecks(on);
    }
    // Sent even without an updater: the property then still reads false, and a switch the user
    // turned on can fall back.
    emit changed();
}

void SettingsWindowModel::checkForUpdates()
{
    if (services_.updater != nullptr) {
        services_.updater->checkNow();
    }
}

void SettingsWindowModel::restartOnboarding()
{
    emit restartOnboardingRequested();
    emit mainWindowRequested();
}

void SettingsWindowModel::contentDisappeared()
{
    // Leaving the window ends a recording just as leaving the Shortcuts section does, and this
    // comes before the save.
    if (shortcutsPane_ != nullptr) {
        shortcutsPane_->stopRecording();
    }
    if (store_ != nullptr) {
        store_->saveAll();
    }
}

void SettingsWindowModel::closeWindow()
{
    // Only asks for the window to close; saving is left to contentDisappeared().
    emit closeRequested();
}

} // namespace quenda::settingswindow
