/*
 * Turns drags, drops and clicks on the import card into one load of URLs for the host, and works
 * out how the card looks meanwhile. Drops and panel answers both end in take(), which shows the
 * checkmark and then notifies the host. Two pieces of state drive the look: whether a drag is over
 * the card, and the drop state, which setTargeted() and take() move between None, Target and
 * Dropped. The setters signal only on a real change, so bindings are not re-evaluated for nothing.
 */
#include <Quenda2/dashboard/ImportFilesRowModel.h>

#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QPointer>

#include <algorithm>

namespace quenda::dashboard {

// Starts from the idle defaults of DropZoneLook and overrides what the state changes. Targeting
// wins over hover: with both true the fill opacity is 0.12, not 0.07.
DropZoneLook dropZoneLook(DropState::Value state, bool isTargeted, bool isHover)
{
    DropZoneLook look;
    switch (state) {
    case DropState::Dropped:
        look.symbol = QStringLiteral("checkmark");
        break;
    case DropState::Target:
        look.symbol = QStringLiteral("square.and.arrow.down");
        break;
    case DropState::None:
        look.symbol = QStringLiteral("waveform.badge.plus");
        break;
    }
    look.iconAccent = isTargeted;
    if (isTargeted) {
        look.fillAccent = true;
        look.fillOpacity = 0.12;
        look.outlineAccent = true;
        look.outlineWidth = 1.5;
    } else if (isHover) {
        look.fillOpacity = 0.07;
        // Just after a drop, hovering still raises the fill to 0.07 but leaves the outline in its
        // secondary colour.
        look.outlineAccent = state != DropState::Dropped;
    }
    return look;
}

ImportFilesRowModel::ImportFilesRowModel(QObject* parent) : QObject(parent) {}

void ImportFilesRowModel::setElement(int element)
{
    if (element_ != element) {
        element_ = element;
        emit changed();
    }
}

void ImportFilesRowModel::setMinHeight(double height)
{
    if (minHeight_ != height) {
        minHeight_ = height;
        emit changed();
    }
}

void ImportFilesRowModel::setIsHover(bool hover)
{
    if (isHover_ != hover) {
        isHover_ = hover;
        emit changed();
    }
}

QString ImportFilesRowModel::title() const
{
    return isTargeted_ ? QStringLiteral("Drop to import") : HomeButton::title(static_cast<HomeButton::Value>(element_));
}

QString ImportFilesRowModel::subtitle() const
{
    // The zone asks with an empty name: a name, so the "with a session" line.
    return HomeButton::subtitle(static_cast<HomeButton::Value>(element_), std::string_view());
}

bool ImportFilesRowModel::dragEntered(const QList<QUrl>& urls)
{
    // One local file among the URLs is enough; a drag of web links alone leaves the card as it
    // was.
    const bool hasFile = std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (hasFile) {
        setTargeted(true);
    }
    return hasFile;
}

void ImportFilesRowModel::dragExited()
{
    setTargeted(false);
}

bool ImportFilesRowModel::drop(const QList<QUrl>& urls)
{
    if (std::none_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        setTargeted(false);
        return false;
    }
    // The list is passed on whole, non-file URLs included. Taking it before untargeting sets
    // Dropped first, which setTargeted(false) then leaves alone; the other order would pass
    // through None on the way.
    take(DropZoneLoad{DropZoneLoad::Source::dropped, std::vector<QUrl>(urls.begin(), urls.end())});
    // The drag ends with the drop; the checkmark stays.
    setTargeted(false);
    return true;
}

void ImportFilesRowModel::click(QObject* presenter)
{
    // One panel at a time: further clicks are ignored until panelFinished() clears the flag.
    if (isFinderPresent_) {
        return;
    }
    isFinderPresent_ = true;
    emit changed();
    ui::FileImportRequest request;
    // Audio files and folders of them, several at once; the load walks the folders.
    request.allowedContentTypes = {uikit::ContentType::audio(), uikit::ContentType::folder()};
    request.allowsMultipleSelection = true;
    if (defaults) {
        request.startingFolder =
            ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::audioFiles, *defaults);
    }
    request.presenter = presenter ? presenter : this;
    ui::FileImportPicker& panel = picker ? *picker : ui::FileImportPicker::shared();
    // The panel may answer after this model is destroyed; the guarded pointer then reads null and
    // the answer is dropped.
    QPointer<ImportFilesRowModel> self(this);
    panel.open(request, [self](std::optional<QList<QUrl>> urls) {
        if (self) {
            self->panelFinished(std::move(urls));
        }
    });
}

void ImportFilesRowModel::panelFinished(std::optional<QList<QUrl>> urls)
{
    // Cleared before the answer is looked at, so the card can be clicked again after a cancel too.
    if (isFinderPresent_) {
        isFinderPresent_ = false;
        emit changed();
    }
    if (!urls) {
        return; // cancelled or failed: nothing changes, no hook runs
    }
    // The first URL stands for the whole choice when the folder is remembered.
    if (defaults && !urls->isEmpty() && urls->front().isLocalFile()) {
        ui::RememberedFileDialogDirectory::store(std::filesystem::path(urls->front().toLocalFile().toStdString()),
                                                 ui::FilePickerLocation::audioFiles, *defaults);
    }
    take(DropZoneLoad{DropZoneLoad::Source::chosen, std::vector<QUrl>(urls->begin(), urls->end())});
}

void ImportFilesRowModel::take(DropZoneLoad load)
{
    setDropState(DropState::Dropped);
    if (onFinish) {
        onFinish();
    }
    emit finished();
    // Copied before the load is moved into runLoad, because loadRequested still needs the URLs and
    // the source afterwards.
    const QList<QUrl> urls(load.urls.begin(), load.urls.end());
    const bool dropped = load.source == DropZoneLoad::Source::dropped;
    if (runLoad) {
        runLoad(std::move(load));
    }
    emit loadRequested(urls, dropped);
}

void ImportFilesRowModel::setTargeted(bool targeted)
{
    if (isTargeted_ == targeted) {
        return;
    }
    isTargeted_ = targeted;
    emit changed();
    if (targeted) {
        // Entering replaces an earlier checkmark with Target, so when that drag leaves without a
        // drop the state goes to None. Leaving while Dropped keeps the checkmark.
        setDropState(DropState::Target);
    } else if (dropState_ != DropState::Dropped) {
        setDropState(DropState::None);
    }
}

void ImportFilesRowModel::setDropState(DropState::Value state)
{
    if (dropState_ != state) {
        dropState_ = state;
        // Both signals are needed: the dropState property listens to dropStateChanged, while
        // symbol, fill and outline listen to changed.
        emit dropStateChanged();
        emit changed();
    }
}

void ImportFilesRowModel::previewTargeted(bool targeted)
{
    setTargeted(targeted);
}

void ImportFilesRowModel::previewDropped()
{
    setDropState(DropState::Dropped);
}

} // namespace quenda::dashboard
