/*
 * Carries the settings of one export run between a QML page and the shared export model. Getters
 * read the model's draft through settings(), which is null without a model, so they then answer
 * with fixed defaults. Writes either copy the draft, change it and hand it back with setSettings,
 * or call one of the model's own methods; the page learns the outcome from the model's signals,
 * which setModel forwards as its own. Enumerations cross to QML as integers and are looked up
 * again on the way back. The folder chooser answers later: chooseFolder opens it and folderChosen
 * takes the result.
 */
#include <Quenda2/export/PrintSettingsModel.h>

#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <Quenda2/ui/VPicker.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <QDir>

#include <algorithm>
#include <array>
#include <utility>

namespace quenda::exportscreens {

namespace {

// The items are the cases' integer values in the array's order. A picker hands one back to a
// setter, where printSettingsCase turns it into the case again.
template <class E, std::size_t N> QVariantList printSettingsEnumItems(const std::array<E, N>& cases)
{
    QVariantList items;
    for (E item : cases) {
        items.append(static_cast<int>(item));
    }
    return items;
}

// Taking the array by reference lets N be deduced, so a value added to the array shows up here
// without a count to update.
template <std::size_t N> QVariantList printSettingsIntItems(const int (&values)[N])
{
    QVariantList items;
    for (int value : values) {
        items.append(value);
    }
    return items;
}

// The enumeration case of an integer from QML; none for a value that names no case.
template <class E> std::optional<E> printSettingsCase(int value)
{
    // Searching the known cases, instead of casting, keeps an integer outside the enumeration from
    // ever becoming an enumeration value in the settings.
    for (E item : allCases<E>()) {
        if (static_cast<int>(item) == value) {
            return item;
        }
    }
    return std::nullopt;
}

// A string_view need not end in a null character, so the length is passed along with the data.
QString printSettingsText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key under which two route names are the same choice: cleaned and lower-cased.
std::string printSettingsRouteKey(std::string_view name)
{
    // The key serves comparison only; mixSourceTitle shows the cleaned name with its letter case
    // kept.
    return sk::text::lowercased(RouteOutput::cleanedName(name));
}

} // namespace

// The rows object is a child of this one, so Qt deletes it with the page, and the pointer stays
// the same for the page's whole life, as the CONSTANT property requires.
PrintSettingsModel::PrintSettingsModel(QObject* parent) : QObject(parent), formats_(new PrintSettingsFormatRows(this))
{
}

// No disconnecting is needed here: this object is the receiver or context of each connection, so
// Qt drops them when it is destroyed.
PrintSettingsModel::~PrintSettingsModel() = default;

// Moves the page from one model to another: the old connections go first, then the rows and the
// new connections follow, and the notifications come last, when the state is complete. Null is
// accepted and leaves the page on its defaults.
void PrintSettingsModel::setModel(ProToolsExportSessionViewModel* model)
{
    if (model_ == model) {
        return;
    }
    // The old model may live on after the switch. Without this its signals would still reach the
    // page and announce changes of a model it no longer shows.
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    model_ = model;
    formats_->setModel(model);
    if (model) {
        using Model = ProToolsExportSessionViewModel;
        const auto onSettings = [this] {
            // The rows are brought up to date before settingsChanged goes out, so that a binding
            // that reads formatCount in response finds the list already at the same length.
            formats_->refresh();
            emit settingsChanged();
            // The mix-source choices and the folder label also come from the settings but have
            // their own notify signals, so a settings change must raise these as well.
            emit mixSourceChanged();
            emit folderChanged();
        };
        // Serves the model changes that touch the mix-source group alone, sparing the other
        // bindings a fresh read.
        const auto onMixSource = [this] { emit mixSourceChanged(); };
        connections_ = {
            connect(model, &Model::settingsChanged, this, onSettings),
            connect(model, &Model::routesChanged, this, onMixSource),
            connect(model, &Model::routesLoadingChanged, this, onMixSource),
            connect(model, &Model::isMixSourceUserChosenChanged, this, onMixSource),
            connect(model, &Model::printsChanged, this,
                    [this] {
                        emit mixSourceChanged();
                        emit overridesNoteChanged();
                    }),
            connect(model, &Model::selectedPrintIDsChanged, this, &PrintSettingsModel::overridesNoteChanged),
            // The default folder follows the session open in Pro Tools.
            connect(model, &Model::openSessionChanged, this, &PrintSettingsModel::folderChanged),
            connect(model, &QObject::destroyed, this,
                    [this] {
                        // Qt clears QPointers before it emits destroyed, so model_ already reads
                        // null here and a binding woken by modelChanged gets no dangling pointer.
                        formats_->setModel(nullptr);
                        emit modelChanged();
                    }),
        };
    }
    // Sent for a null model too, since the properties behind these signals change to their
    // defaults when the model goes away.
    emit modelChanged();
    emit settingsChanged();
    emit mixSourceChanged();
    emit overridesNoteChanged();
    emit folderChanged();
}

void PrintSettingsModel::setLayoutWidth(int width)
{
    if (layoutWidth_ != width) {
        layoutWidth_ = width;
        emit layoutWidthChanged();
    }
}

// Defined by exclusion: a width counts as regular unless it is Compact or Narrow, so a new
// LayoutWidth value would be regular until it is listed here.
bool PrintSettingsModel::isRegular() const
{
    return layoutWidth_ != ui::LayoutWidth::Compact && layoutWidth_ != ui::LayoutWidth::Narrow;
}

// The picker is not owned. If it is deleted elsewhere the QPointer turns null, and chooseFolder
// then uses the shared picker.
void PrintSettingsModel::setPicker(ui::FileImportPicker* picker)
{
    if (picker_ != picker) {
        picker_ = picker;
        emit pickerChanged();
    }
}

// The pointer leads into the model's own draft, so it is valid only while the model lives. Callers
// fetch it again at each use and do not keep it.
const ProToolsExportSessionViewModel::SettingsDraft* PrintSettingsModel::settings() const
{
    return model_ ? &model_->settings() : nullptr;
}

// Works on a copy and calls setSettings once, so the model sees one complete change even if
// `change` touches several fields. Nothing is emitted here; the notification comes back through
// the model's settingsChanged.
template <class Change> void PrintSettingsModel::editSettings(Change change)
{
    if (!model_) {
        return;
    }
    ProToolsExportSessionViewModel::SettingsDraft next = model_->settings();
    change(next);
    model_->setSettings(std::move(next));
}

template <class Change> void PrintSettingsModel::editFormat(int row, Change change)
{
    // formatCount is 0 without a model, so this check covers that case as well. With two formats
    // rows 0 and 1 pass, and the index into the copied draft below stays in range.
    if (row < 0 || row >= formatCount()) {
        return;
    }
    editSettings([&](ProToolsExportSessionViewModel::SettingsDraft& next) {
        change(next.formats[static_cast<std::size_t>(row)]);
    });
}

// --- Header and naming -----------------------------------------------------------------------------

QString PrintSettingsModel::overridesNote() const
{
    return model_ ? QString::fromStdString(model_->mixSourceOverridesNote()) : QString();
}

QString PrintSettingsModel::baseFileName() const
{
    return settings() ? QString::fromStdString(settings()->baseFileName) : QString();
}

void PrintSettingsModel::setBaseFileName(const QString& name)
{
    // Stored as typed: the bounce naming alone makes a file name of it.
    editSettings([&](auto& next) { next.baseFileName = name.toStdString(); });
}

QString PrintSettingsModel::fileSuffix() const
{
    return settings() ? QString::fromStdString(settings()->fileSuffix) : QString();
}

void PrintSettingsModel::setFileSuffix(const QString& suffix)
{
    editSettings([&](auto& next) { next.fileSuffix = suffix.toStdString(); });
}

int PrintSettingsModel::namingStyle() const
{
    return static_cast<int>(settings() ? settings()->namingStyle : NamingStyle::titleCased);
}

// An integer that names no case is dropped, leaving the current style in place. The other
// enumeration setters follow the same pattern.
void PrintSettingsModel::setNamingStyle(int style)
{
    if (const std::optional<NamingStyle> item = printSettingsCase<NamingStyle>(style)) {
        editSettings([&](auto& next) { next.namingStyle = *item; });
    }
}

QVariantList PrintSettingsModel::namingStyleItems()
{
    return printSettingsEnumItems(allCases<NamingStyle>());
}

QString PrintSettingsModel::namingStyleTitle(int style)
{
    // An unknown value reads as `none`, hence "As typed". This differs from namingStyle(), which
    // answers titleCased when there is no model.
    switch (printSettingsCase<NamingStyle>(style).value_or(NamingStyle::none)) {
    case NamingStyle::none:
        return QStringLiteral("As typed");
    case NamingStyle::titleCased:
        return QStringLiteral("Title Casing");
    case NamingStyle::uppercased:
        return QStringLiteral("UPPERCASE");
    case NamingStyle::capitalizedFirst:
        return QStringLiteral("Capitalize");
    case NamingStyle::lowercased:
        return QStringLiteral("lowercase");
    }
    return {};
}

// --- Bounce ----------------------------------------------------------------------------------------

std::vector<std::optional<RouteOutput>> PrintSettingsModel::mixSourceChoices(const std::vector<RouteOutput>& routes,
                                                                             const std::vector<RouteOutput>& options,
                                                                             bool hasMixSource)
{
    std::optional<RouteOutput> sessionDefault = RouteResolution::mainOutput(routes);
    if (!sessionDefault && routes.empty()) {
        sessionDefault = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
    }
    std::vector<std::optional<RouteOutput>> choices;
    // The empty choice goes first and exists only while nothing is set. Once the settings hold a
    // mix source it disappears, and the session default moves from index 1 to index 0.
    if (!hasMixSource) {
        choices.emplace_back(std::nullopt);
    }
    std::optional<std::string> defaultKey;
    if (sessionDefault) {
        // The key must be taken before the next statement, which moves the route out of
        // sessionDefault and leaves its name unspecified.
        defaultKey = printSettingsRouteKey(sessionDefault->name);
        choices.emplace_back(std::move(sessionDefault));
    }
    for (const RouteOutput& option : options) {
        // Drops an option whose cleaned name equals the default's apart from letter case, so the
        // default is not listed twice. Options are not compared with each other, and without a
        // default they are all kept.
        if (!defaultKey || printSettingsRouteKey(option.name) != *defaultKey) {
            choices.emplace_back(option);
        }
    }
    return choices;
}

std::vector<std::optional<RouteOutput>> PrintSettingsModel::mixSourceChoices() const
{
    if (!model_) {
        // Without a model this gives two entries, the empty choice and then "Out 1-2", so the
        // picker still has something to show.
        return mixSourceChoices({}, {}, false);
    }
    return mixSourceChoices(model_->routes(), model_->mixSourceOptions(), model_->settings().mixSource.has_value());
}

QString PrintSettingsModel::mixSourceTitle(const std::optional<RouteOutput>& route)
{
    return route ? QString::fromStdString(RouteOutput::cleanedName(route->name)) : QStringLiteral("No mapped output");
}

QStringList PrintSettingsModel::mixSourceTitles() const
{
    QStringList titles;
    for (const std::optional<RouteOutput>& choice : mixSourceChoices()) {
        titles.append(mixSourceTitle(choice));
    }
    return titles;
}

// The items are the positions 0 to n-1 of the same list that mixSourceTitles walks, so item i
// belongs to title i.
QVariantList PrintSettingsModel::mixSourceItems() const
{
    QVariantList items;
    const auto count = static_cast<int>(mixSourceChoices().size());
    for (int i = 0; i < count; ++i) {
        items.append(i);
    }
    return items;
}

int PrintSettingsModel::mixSourceIndex() const
{
    const std::optional<RouteOutput> current = settings() ? settings()->mixSource : std::nullopt;
    const std::vector<std::optional<RouteOutput>> choices = mixSourceChoices();
    // Compares whole routes with RouteOutput's own equality, not by the lower-cased key. A current
    // route that equals no entry gives -1, while an unset mix source matches the empty choice at
    // index 0.
    const auto found = std::find(choices.begin(), choices.end(), current);
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

bool PrintSettingsModel::mixSourceLoading() const
{
    return model_ && model_->routesLoading();
}

QString PrintSettingsModel::mixSourceWarning() const
{
    if (!model_) {
        return {};
    }
    const std::optional<std::string> warning = model_->mixSourceWarning();
    // A missing warning and an empty one both come out as an empty string, which is what
    // hasMixSourceWarning tests.
    return warning ? QString::fromStdString(*warning) : QString();
}

void PrintSettingsModel::chooseMixSource(int index)
{
    const std::vector<std::optional<RouteOutput>> choices = mixSourceChoices();
    // The model must be checked separately, because the list is not empty without one and index 0
    // or 1 would pass the range check. The index counts into the list as it stands at this call.
    if (!model_ || index < 0 || index >= static_cast<int>(choices.size())) {
        return;
    }
    // The empty choice passes nullopt on. The call goes to setMixSource and not through
    // editSettings, since the model treats a user's pick specially.
    model_->setMixSource(choices[static_cast<std::size_t>(index)]);
}

int PrintSettingsModel::method() const
{
    return static_cast<int>(settings() ? settings()->method : Method::offline);
}

void PrintSettingsModel::setMethod(int method)
{
    if (const std::optional<Method> item = printSettingsCase<Method>(method)) {
        editSettings([&](auto& next) { next.method = *item; });
    }
}

QVariantList PrintSettingsModel::methodItems()
{
    return printSettingsEnumItems(allCases<Method>());
}

QString PrintSettingsModel::methodTitle(int method)
{
    // An unknown value reads as "Offline", matching what method() answers without a model.
    switch (printSettingsCase<Method>(method).value_or(Method::offline)) {
    case Method::online:
        return QStringLiteral("Online");
    case Method::offline:
        return QStringLiteral("Offline");
    case Method::automatic:
        return QStringLiteral("Automatic");
    }
    return {};
}

// --- Audio formats ---------------------------------------------------------------------------------

int PrintSettingsModel::formatCount() const
{
    return settings() ? static_cast<int>(settings()->formats.size()) : 0;
}

// Adding and removing use the model's own calls instead of editSettings, so what a new format
// contains is decided there.
void PrintSettingsModel::addFormat()
{
    if (model_) {
        model_->addSettingsFormat();
    }
}

void PrintSettingsModel::removeFormat(int row)
{
    if (model_) {
        model_->removeSettingsFormat(row);
    }
}

// Two checks apply in turn: the integer must name an AudioFormat case, then editFormat checks the
// row. If either fails, the model is not touched.
void PrintSettingsModel::setAudioFormat(int row, int format)
{
    if (const std::optional<AudioFormat> item = printSettingsCase<AudioFormat>(format)) {
        editFormat(row, [&](MultipleAudioFormat& f) { f.audioFormat = *item; });
    }
}

// The rate is a plain number such as 48000, not an enumeration case, so no lookup is needed;
// setBitDepth works the same way.
void PrintSettingsModel::setSampleRate(int row, int rate)
{
    editFormat(row, [&](MultipleAudioFormat& f) { f.sampleRate = rate; });
}

void PrintSettingsModel::setBitDepth(int row, int depth)
{
    editFormat(row, [&](MultipleAudioFormat& f) { f.bitDepth = depth; });
}

void PrintSettingsModel::setMp3Quality(int row, int quality)
{
    if (const std::optional<MP3Quality> item = printSettingsCase<MP3Quality>(quality)) {
        editFormat(row, [&](MultipleAudioFormat& f) { f.mp3Quality = *item; });
    }
}

void PrintSettingsModel::setFileFormat(int row, int format)
{
    if (const std::optional<FileFormat> item = printSettingsCase<FileFormat>(format)) {
        editFormat(row, [&](MultipleAudioFormat& f) { f.fileFormat = *item; });
    }
}

void PrintSettingsModel::setAddFormatToFileName(int row, bool on)
{
    // The suffix style keeps its value either way.
    editFormat(row, [&](MultipleAudioFormat& f) { f.addFormatToFileName = on; });
}

void PrintSettingsModel::setFormatSuffixStyle(int row, int style)
{
    if (const std::optional<FormatSuffixStyle> item = printSettingsCase<FormatSuffixStyle>(style)) {
        editFormat(row, [&](MultipleAudioFormat& f) { f.formatSuffixStyle = *item; });
    }
}

QVariantList PrintSettingsModel::audioFormatItems()
{
    return printSettingsEnumItems(allCases<AudioFormat>());
}

QVariantList PrintSettingsModel::mp3QualityItems()
{
    return printSettingsEnumItems(allCases<MP3Quality>());
}

// The items are the rates themselves, 44100 to 192000, not positions in the list. An item can
// therefore go straight to setSampleRate and sampleRateTitle.
QVariantList PrintSettingsModel::sampleRateItems()
{
    return printSettingsIntItems(sampleRates);
}

QVariantList PrintSettingsModel::bitDepthItems()
{
    return printSettingsIntItems(bitDepths);
}

QVariantList PrintSettingsModel::fileFormatItems()
{
    return printSettingsEnumItems(allCases<FileFormat>());
}

QVariantList PrintSettingsModel::suffixStyleItems()
{
    return printSettingsEnumItems(allCases<FormatSuffixStyle>());
}

QString PrintSettingsModel::audioFormatTitle(int format)
{
    // An unknown value is titled as WAV.
    switch (printSettingsCase<AudioFormat>(format).value_or(AudioFormat::wav)) {
    case AudioFormat::aiff:
        return QStringLiteral("AIFF");
    case AudioFormat::wav:
        return QStringLiteral("WAV");
    case AudioFormat::mp3:
        return QStringLiteral("MP3");
    }
    return {};
}

QString PrintSettingsModel::mp3QualityTitle(int quality)
{
    // An unknown value is titled as the high quality, 320 kbps.
    switch (printSettingsCase<MP3Quality>(quality).value_or(MP3Quality::high)) {
    case MP3Quality::low:
        return QStringLiteral("Low (128 kbps)");
    case MP3Quality::medium:
        return QStringLiteral("Medium (256 kbps)");
    case MP3Quality::high:
        return QStringLiteral("High (320 kbps)");
    }
    return {};
}

QString PrintSettingsModel::sampleRateTitle(int rate)
{
    // "48k" for whole kilohertz, else one decimal: "44.1k".
    return QString::fromStdString(kilohertzNumber(rate)) + u'k';
}

// A depth of 24 gives "24-bit".
QString PrintSettingsModel::bitDepthTitle(int depth)
{
    return QString::fromStdString(sk::text::formatInteger(static_cast<std::int64_t>(depth))) + QStringLiteral("-bit");
}

QString PrintSettingsModel::fileFormatTitle(int format)
{
    // An unknown value is titled as interleaved.
    switch (printSettingsCase<FileFormat>(format).value_or(FileFormat::interleaved)) {
    case FileFormat::interleaved:
        return QStringLiteral("1 file (Interleaved)");
    case FileFormat::multipleMono:
        return QStringLiteral("Multiple mono");
    case FileFormat::mono:
        return QStringLiteral("Mono");
    }
    return {};
}

QString PrintSettingsModel::suffixStyleTitle(int row, int style) const
{
    // The format is held by value because the vector passed in is a temporary that is gone after
    // this statement. Without a model that vector is empty, so every row is out of range and the
    // new-format defaults supply the rate and depth.
    const MultipleAudioFormat format =
        PrintSettingsFormatRows::formatAt(settings() ? settings()->formats : std::vector<MultipleAudioFormat>{}, row);
    const FormatSuffixStyle item =
        printSettingsCase<FormatSuffixStyle>(style).value_or(FormatSuffixStyle::underscoreBit);
    // The title is the suffix text itself, built from this row's rate and depth, so the same style
    // can read differently in two rows.
    return QString::fromStdString(suffix(item, format.sampleRate, format.bitDepth));
}

// --- Delivery --------------------------------------------------------------------------------------

bool PrintSettingsModel::addToProject() const
{
    return settings() && settings()->addToProject;
}

void PrintSettingsModel::setAddToProject(bool on)
{
    // The position keeps its value while the switch is off.
    editSettings([&](auto& next) { next.addToProject = on; });
}

int PrintSettingsModel::addToProjectPosition() const
{
    return static_cast<int>(settings() ? settings()->addToProjectPosition : PrintImportPosition::sessionStart);
}

void PrintSettingsModel::setAddToProjectPosition(int position)
{
    // Only the two positions offered by positionItems are accepted. A further position would have
    // to be added both here and there before the page could set it.
    if (position == static_cast<int>(PrintImportPosition::sessionStart)
        || position == static_cast<int>(PrintImportPosition::selection)) {
        editSettings([&](auto& next) { next.addToProjectPosition = static_cast<PrintImportPosition>(position); });
    }
}

QVariantList PrintSettingsModel::positionItems()
{
    return {static_cast<int>(PrintImportPosition::sessionStart), static_cast<int>(PrintImportPosition::selection)};
}

// Built from positionItems and positionTitle, so the segmented form and the plain picker show the
// same positions in the same order.
QVariantList PrintSettingsModel::positionSegments()
{
    QVariantList segments;
    for (const QVariant& item : positionItems()) {
        segments.append(
            QVariantMap{{QStringLiteral("item"), item}, {QStringLiteral("title"), positionTitle(item.toInt())}});
    }
    return segments;
}

QString PrintSettingsModel::positionTitle(int position)
{
    // Anything other than `selection` reads as "Session Start", the position addToProjectPosition
    // also falls back to.
    return position == static_cast<int>(PrintImportPosition::selection) ? QStringLiteral("Selection")
                                                                        : QStringLiteral("Session Start");
}

// --- Destination -----------------------------------------------------------------------------------

std::string PrintSettingsModel::folderLabel(const std::string& customDirectory,
                                            const std::optional<std::string>& defaultFolder, const std::string& home)
{
    // A custom directory wins over the default folder. The default may be missing or present but
    // empty, and both end in the "No folder selected" label.
    std::string path = customDirectory;
    if (path.empty()) {
        if (!defaultFolder) {
            return std::string(noFolderLabel);
        }
        path = *defaultFolder;
    }
    if (path.empty()) {
        return std::string(noFolderLabel);
    }
    std::string root = home;
    // Trailing slashes are removed so that a home of "/Users/me/" compares like "/Users/me". The
    // size check keeps a lone "/" from becoming empty.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    // The character after the home folder must be a slash or the end. With home "/Users/me",
    // "/Users/me/Prints" gives "~/Prints" and "/Users/me" gives "~", but "/Users/melody" stays as
    // it is. The size check rules out an empty home, which would otherwise put "~" before every
    // absolute path.
    if (root.size() > 1 && path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/')) {
        return "~" + path.substr(root.size());
    }
    return path;
}

QString PrintSettingsModel::folderLabel() const
{
    if (!model_) {
        return printSettingsText(noFolderLabel);
    }
    const std::string home = home_.empty() ? QDir::homePath().toStdString() : home_;
    return QString::fromStdString(
        folderLabel(model_->settings().location.customDirectory, model_->defaultExportFolder(), home));
}

bool PrintSettingsModel::folderIsCustom() const
{
    // Uses the same emptiness test as folderLabel, so the colour marks a custom folder exactly
    // when the label shows one.
    return settings() && !settings()->location.customDirectory.empty();
}

std::optional<std::filesystem::path> PrintSettingsModel::fallbackFolder(const ExportLocation& location)
{
    // The session folder flag wins even if a custom directory is also filled in. Trimming serves
    // the test only: a directory of spaces counts as blank, while any other is returned with its
    // spaces intact.
    if (location.isSessionFolder || sk::text::trimmingWhitespace(location.customDirectory).empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(location.customDirectory);
}

// The defaults set on this object take precedence over the model's. The result can be null, and
// both callers check for that.
sk::UserDefaults* PrintSettingsModel::userDefaults() const
{
    if (defaults_) {
        return defaults_;
    }
    return model_ && model_->deps() ? model_->deps()->defaults : nullptr;
}

std::optional<std::filesystem::path> PrintSettingsModel::chooserStartingFolder() const
{
    const std::optional<std::filesystem::path> fallback =
        settings() ? fallbackFolder(settings()->location) : std::nullopt;
    const sk::UserDefaults* defaults = userDefaults();
    // Without defaults there is no remembered folder to look up, so the fallback alone decides,
    // and it may be none.
    if (!defaults) {
        return fallback;
    }
    return ui::RememberedFileDialogDirectory{ui::FilePickerLocation::printFolder, fallback}.directory(*defaults);
}

// Every change of the flag passes through here, so the signal goes out only when the value really
// changes.
void PrintSettingsModel::setFolderPickerPresented(bool presented)
{
    if (folderPickerPresented_ != presented) {
        folderPickerPresented_ = presented;
        emit isFolderPickerPresentedChanged();
    }
}

void PrintSettingsModel::chooseFolder(QObject* presenter)
{
    // The flag also acts as a lock: while one chooser is open, a second request does nothing.
    if (folderPickerPresented_ || !model_) {
        return;
    }
    ui::FileImportRequest request;
    request.allowedContentTypes = {uikit::ContentType::folder()};
    request.allowsMultipleSelection = false;
    request.presenter = presenter;
    request.startingFolder = chooserStartingFolder();
    ui::FileImportPicker& picker = picker_ ? *picker_ : ui::FileImportPicker::shared();
    // Must come before open. If the picker answered during the call, folderChosen would clear the
    // flag first and a later set would leave it true, blocking further requests.
    setFolderPickerPresented(true);
    // The answer can arrive after the page is gone. The callback therefore holds a QPointer, which
    // reads null by then, and the answer is dropped.
    QPointer<PrintSettingsModel> self(this);
    picker.open(request, [self](std::optional<QList<QUrl>> urls) {
        if (self) {
            self->folderChosen(urls);
        }
    });
}

void PrintSettingsModel::folderChosen(const std::optional<QList<QUrl>>& urls)
{
    // Comes before the early returns so that a cancel or failure also clears the flag; otherwise
    // chooseFolder would refuse to open again.
    setFolderPickerPresented(false);
    // Only the first URL counts, and it must be a local file, since the settings store a plain
    // path. The model is checked again because it may have been destroyed while the chooser was
    // open.
    if (!urls || urls->isEmpty() || !urls->front().isLocalFile() || !model_) {
        return;
    }
    std::string folder = urls->front().toLocalFile().toStdString();
    // Stores one form of the path: "/Prints/" becomes "/Prints", while the root "/" is kept.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty()) {
        return;
    }
    // Remembering the folder is optional: without defaults this step is skipped and the choice
    // still becomes the destination.
    if (sk::UserDefaults* defaults = userDefaults()) {
        ui::RememberedFileDialogDirectory::store(std::filesystem::path(folder), ui::FilePickerLocation::printFolder,
                                                 *defaults);
    }
    // Replaces the whole location instead of just its directory, so no part of the earlier
    // destination carries over.
    editSettings([&](auto& next) { next.location = ExportLocation{false, folder, false}; });
}

} // namespace quenda::exportscreens
