#pragma once

// The settings window's root: the sidebar and its selection, the window's one settings store, the
// route catalogue and template loader that the Import & Organize and Export panes share (made on
// the first visit to either), the template-read confirmation, the generate-or-keep question and
// the write-back when the window's content goes. Main thread.

#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/settingswindow/AccountSettingsPaneModel.h>
#include <Quenda2/settingswindow/EmbeddedFormModel.h>
#include <Quenda2/settingswindow/ExportSettingsPaneModel.h>
#include <Quenda2/settingswindow/GeneralSettingsPaneModel.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>
#include <Quenda2/settingswindow/PresetBarModel.h>
#include <Quenda2/settingswindow/SettingsSections.h>
#include <Quenda2/settingswindow/ShortcutsSettingsPaneModel.h>
#include <Quenda2/settingswindow/VisualizerSettingsPaneModel.h>
#include <Quenda2/ui/SettingsSaveStatus.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace sk {
class Sleeper;
class UserDefaults;
} // namespace sk

namespace quenda {
class UpdaterService;
class AudioOutputDevices;
class PrintShortcutRefusals;
class AppContainer;
class AuthManaging;
class DAWRouteDiscovery;
class DiagnosticsLogging;
class SessionManager;
class SessionRouteCatalogue;
class SessionTemplateReading;
class SettingsManaging;
class SettingsStore;
class TemplateLoader;
namespace signin {
class LinkOpener;
}
namespace onboarding {
class OnboardingState;
}
} // namespace quenda

namespace quenda::settingswindow {


struct SettingsWindowServices {
    std::shared_ptr<SettingsManaging> settings; // the store's backend
    SessionManager* sessionManager = nullptr;
    DAWRouteDiscovery* routeDiscovery = nullptr;
    SessionTemplateReading* templateReader = nullptr;
    AuthManaging* auth = nullptr;
    // The panes' own stored values, in the store the settings backend writes too: its failed
    // writes show in the window.
    sk::UserDefaults* defaults = nullptr;
    DiagnosticsLogging* logs = nullptr;
    sk::Sleeper* sleeper = nullptr; // null: the system's
    std::function<bool()> launchAtLoginEnabled;
    std::function<void(bool)> setLaunchAtLogin;
    QUrl manualAddress;   // the documentation site; invalid: no Manual row
    QUrl websiteAddress;  // the product's web site; invalid: no Website link
    signin::LinkOpener* links = nullptr; // where web addresses open; null: the desktop's browser
    QUrl hostedFormsBase; // the hosted-forms service
    bool saveWhenApplicationQuits = true;
    // While a global shortcut is recorded, the registered ones do not print; empty: the
    // application's global hot keys.
    std::function<void(bool)> suspendHotKeyDispatch;
    PrintShortcutRefusals* refusals = nullptr; // null: the application's
    // The sound server's outputs; empty: the system's.
    std::function<std::unique_ptr<AudioOutputDevices>()> makeOutputDevices;
    UpdaterService* updater = nullptr; // null: About offers no update controls
};

// The application's services, from its container. The manual's address and the hosted forms'
// service are configuration keys: QUENDA_MANUAL_URL and QUENDA_FORMS_URL.
SettingsWindowServices servicesOf(AppContainer& container);

class SettingsWindowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList sidebarRows READ sidebarRows NOTIFY changed)
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY changed)
    Q_PROPERTY(QStringList builtSections READ builtSections NOTIFY changed)
    Q_PROPERTY(bool showsPresetBar READ showsPresetBar NOTIFY changed)
    Q_PROPERTY(QUrl manualAddress READ manualAddress NOTIFY changed)
    Q_PROPERTY(QUrl websiteAddress READ websiteAddress NOTIFY changed)
    Q_PROPERTY(QUrl formAddress READ formAddress NOTIFY changed)
    // The hosted form of the chosen form section; null on the other sections.
    Q_PROPERTY(EmbeddedFormModel* formPane READ formPane NOTIFY changed)
    Q_PROPERTY(ImportSettingsPaneModel* importsPane READ importsPane NOTIFY changed)
    Q_PROPERTY(ExportSettingsPaneModel* exportPane READ exportPane NOTIFY changed)
    Q_PROPERTY(GeneralSettingsPaneModel* generalPane READ generalPane NOTIFY changed)
    Q_PROPERTY(AccountSettingsPaneModel* accountPane READ accountPane NOTIFY changed)
    Q_PROPERTY(PresetBarModel* presetBar READ presetBar NOTIFY changed)
    // Whether the edits reach the disk, over every pane.
    Q_PROPERTY(quenda::ui::SettingsSaveStatus* saveStatus READ saveStatus NOTIFY changed)
    // The palette the colour pickers offer: the one cached from Pro Tools, else the built-in one.
    Q_PROPERTY(quenda::pickers::ColourPalette* colourPalette READ colourPalette NOTIFY changed)
    Q_PROPERTY(ShortcutsSettingsPaneModel* shortcutsPane READ shortcutsPane NOTIFY changed)
    Q_PROPERTY(VisualizerSettingsPaneModel* visualizerPane READ visualizerPane NOTIFY changed)
    Q_PROPERTY(bool templateAwaitingConfirmation READ templateAwaitingConfirmation NOTIFY changed)
    Q_PROPERTY(QString templateStatus READ templateStatus NOTIFY changed)
    Q_PROPERTY(bool templateReading READ templateReading NOTIFY changed)
    Q_PROPERTY(QString templateName READ templateName NOTIFY changed)
    // The template row's button: the template's name while there is one and no read runs (it
    // chooses another), else "Select template…" (disabled during a read).
    Q_PROPERTY(bool templateButtonShowsName READ templateButtonShowsName NOTIFY changed)
    Q_PROPERTY(QString templateButtonText READ templateButtonText NOTIFY changed)
    Q_PROPERTY(QString templateButtonTooltip READ templateButtonTooltip NOTIFY changed)
    // Beside the name, once the import settings differ from the shipped ones.
    Q_PROPERTY(bool showsTemplateReset READ showsTemplateReset NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool hasUpdater READ hasUpdater NOTIFY changed)
    Q_PROPERTY(bool automaticUpdateChecks READ automaticUpdateChecks WRITE setAutomaticUpdateChecks NOTIFY changed)
    Q_PROPERTY(bool decisionPresented READ decisionPresented NOTIFY changed)
    Q_PROPERTY(QString decisionTitle READ decisionTitle NOTIFY changed)
    Q_PROPERTY(QString generateLabel READ generateLabel NOTIFY changed)
    Q_PROPERTY(QString keepLabel READ keepLabel NOTIFY changed)
    // The guided tour (an OnboardingState; any other object or null: no tour). Its steps that
    // name a section select it, and the user's choice of a section is told to it.
    Q_PROPERTY(QObject* tour READ tourObject WRITE setTour NOTIFY tourChanged)

public:
    static constexpr const char* confirmationTitle = "Read this template in Pro Tools?";
    static constexpr const char* confirmationMessage = "Your open session closes and reopens.";
    static constexpr const char* decisionMessage = "The template is loaded either way — its routing sources and its "
                                                   "tracks stay available. This is only about the category table.";

    explicit SettingsWindowModel(QObject* parent = nullptr);
    ~SettingsWindowModel() override;

    // What a model made in QML is configured with, once, when it is complete.
    static void setDefaultServices(std::function<SettingsWindowServices()> make);
    // Makes the store; call once, before the window's content shows.
    void configure(SettingsWindowServices services);

    void classBegin() override {}
    void componentComplete() override;

    QVariantList sidebarRows() const;
    QString section() const;
    QString windowTitle() const;
    QStringList builtSections() const;
    bool showsPresetBar() const;
    QUrl manualAddress() const { return services_.manualAddress; }
    QUrl websiteAddress() const { return services_.websiteAddress; }
    QUrl formAddress() const;
    EmbeddedFormModel* formPane() const { return formPane_.get(); }
    ImportSettingsPaneModel* importsPane() const { return importsPane_.get(); }
    ExportSettingsPaneModel* exportPane() const { return exportPane_.get(); }
    GeneralSettingsPaneModel* generalPane() const { return generalPane_.get(); }
    AccountSettingsPaneModel* accountPane() const { return accountPane_.get(); }
    PresetBarModel* presetBar() const { return presetBar_.get(); }
    ui::SettingsSaveStatus* saveStatus() const { return saveStatus_.get(); }
    pickers::ColourPalette* colourPalette() const { return colourPalette_.get(); }
    ShortcutsSettingsPaneModel* shortcutsPane() const { return shortcutsPane_.get(); }
    // Only once the output list has loaded.
    VisualizerSettingsPaneModel* visualizerPane() const;
    bool templateAwaitingConfirmation() const { return awaitingConfirmation_.has_value(); }
    QString templateStatus() const;
    bool templateReading() const;
    // "Quenda_template" for the shipped template; empty: none.
    QString templateName() const;
    bool templateButtonShowsName() const;
    QString templateButtonText() const;
    QString templateButtonTooltip() const;
    bool showsTemplateReset() const;
    // The version and build, "—" for what is unknown.
    QString versionText() const;
    bool hasUpdater() const { return services_.updater != nullptr; }
    // The updater keeps the flag; the pane stores no copy.
    bool automaticUpdateChecks() const;
    void setAutomaticUpdateChecks(bool on);
    bool decisionPresented() const;
    QString decisionTitle() const;
    QString generateLabel() const;
    QString keepLabel() const;

    SettingsStore* store() const { return store_.get(); }
    SessionRouteCatalogue* catalogue() const { return catalogue_.get(); }
    TemplateLoader* templateLoader() const { return loader_.get(); }
    std::optional<SettingsSection> selectedSection() const { return section_; }
    QObject* tourObject() const;
    void setTour(QObject* tour);

    // The user's choice in the sidebar; the empty text selects nothing.
    Q_INVOKABLE void selectSection(const QString& raw);
    // When the window's content shows.
    Q_INVOKABLE void prepareOnAppear();
    Q_INVOKABLE void handleTemplatePick(const QUrl& file);
    Q_INVOKABLE void templatePickFailed(const QString& description);
    Q_INVOKABLE void readConfirmedTemplate();
    Q_INVOKABLE void cancelTemplateRead();
    Q_INVOKABLE void generateCategories();
    Q_INVOKABLE void keepCategories();
    // The template row's reset: the shipped template and categories, without asking.
    Q_INVOKABLE void restoreShippedTemplate();
    // When the window's content goes: every edit is written at once.
    Q_INVOKABLE void contentDisappeared();
    // Escape that nothing inside the window took: the window closes (writing every edit as any
    // closing does).
    Q_INVOKABLE void closeWindow();
    // Only an http(s) address goes to the browser.
    Q_INVOKABLE void openManual();
    Q_INVOKABLE void openWebsite();
    // "Restart…" in Onboarding: the tour's progress cleared and its Welcome hub shown again,
    // which brings the main window forward.
    Q_INVOKABLE void restartOnboarding();
    // The updater shows the outcome itself, or refuses.
    Q_INVOKABLE void checkForUpdates();

signals:
    void changed();
    // The main window should come forward (after a log-out).
    void mainWindowRequested();
    void closeRequested();
    void restartOnboardingRequested();
    void tourChanged();

private:
    void prepareSharedObjects();
    void makeSharedPanes();
    void build(SettingsSection section);
    // What the shown section needs beside its pane: the recording stopped off Shortcuts, the
    // hosted form of a form section.
    void followSection();
    // A new step of the tour that names a section without waiting for it shows that section.
    void followTourStep();

    SettingsWindowServices services_;
    bool configured_ = false;
    std::optional<SettingsSection> section_ = SettingsSection::imports;
    std::set<SettingsSection> built_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<SessionRouteCatalogue> catalogue_;
    std::unique_ptr<TemplateLoader> loader_;
    std::unique_ptr<ExportSettingsPaneModel> exportPane_;
    std::unique_ptr<GeneralSettingsPaneModel> generalPane_;
    std::unique_ptr<AccountSettingsPaneModel> accountPane_;
    std::unique_ptr<ui::SettingsSaveStatus> saveStatus_;
    std::unique_ptr<PresetBarModel> presetBar_;
    std::unique_ptr<pickers::ColourPalette> colourPalette_;
    std::unique_ptr<ImportSettingsPaneModel> importsPane_;
    std::unique_ptr<ShortcutsSettingsPaneModel> shortcutsPane_;
    std::unique_ptr<AudioOutputDevices> outputDevices_;
    std::unique_ptr<VisualizerSettingsPaneModel> visualizerPane_;
    std::unique_ptr<EmbeddedFormModel> formPane_;
    std::optional<QUrl> awaitingConfirmation_;
    QPointer<onboarding::OnboardingState> tour_;
    QMetaObject::Connection tourWatch_;
    std::optional<std::string> tourStepID_;
};

} // namespace quenda::settingswindow
