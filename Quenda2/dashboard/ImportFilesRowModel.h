#pragma once

// The import drop zone: the large card of the Import column on which audio files or folders are
// dropped, or which opens the open panel on a click. It follows the drag and hover states, shows
// what it took (the checkmark stays until a later drag enters and leaves), and once it has taken
// files tells its host (onFinish) and hands it the load to run (runLoad). It does no file work.

#include <Quenda2/dashboard/HomeButtons.h>
#include <Quenda2/ui/FileImportModel.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda::dashboard {

// The work the zone hands to its host: the files chosen in the panel, or the dropped items'
// URLs in drop order (the load resolves and filters them).
struct DropZoneLoad {
    enum class Source { chosen, dropped };
    Source source = Source::chosen;
    std::vector<QUrl> urls;
    bool operator==(const DropZoneLoad&) const = default;
};

// How the card is drawn in one state.
struct DropZoneLook {
    QString symbol;
    bool iconAccent = false;
    bool fillAccent = false; // accent fill, else the primary colour
    double fillOpacity = 0.035;
    bool outlineAccent = false; // accent outline, else the secondary colour at 22 %
    double outlineWidth = 1;
    bool operator==(const DropZoneLook&) const = default;
};

DropZoneLook dropZoneLook(DropState::Value state, bool isTargeted, bool isHover);

class ImportFilesRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int element READ element WRITE setElement NOTIFY changed) // a HomeButton value
    Q_PROPERTY(double minHeight READ minHeight WRITE setMinHeight NOTIFY changed)
    Q_PROPERTY(bool isHover READ isHover WRITE setIsHover NOTIFY changed)
    Q_PROPERTY(bool isTargeted READ isTargeted NOTIFY changed)
    Q_PROPERTY(bool isFinderPresent READ isFinderPresent NOTIFY changed)
    Q_PROPERTY(int dropState READ dropStateValue NOTIFY dropStateChanged) // a DropState value
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(double subtitleOpacity READ subtitleOpacity NOTIFY changed)
    Q_PROPERTY(bool iconAccent READ iconAccent NOTIFY changed)
    Q_PROPERTY(bool fillAccent READ fillAccent NOTIFY changed)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY changed)
    Q_PROPERTY(bool outlineAccent READ outlineAccent NOTIFY changed)
    Q_PROPERTY(double outlineWidth READ outlineWidth NOTIFY changed)

public:
    explicit ImportFilesRowModel(QObject* parent = nullptr);

    int element() const { return element_; }
    void setElement(int element);
    double minHeight() const { return minHeight_; }
    void setMinHeight(double height);
    bool isHover() const { return isHover_; }
    void setIsHover(bool hover);
    bool isTargeted() const { return isTargeted_; }
    bool isFinderPresent() const { return isFinderPresent_; }
    DropState::Value dropState() const { return dropState_; }
    int dropStateValue() const { return dropState_; }

    DropZoneLook look() const { return dropZoneLook(dropState_, isTargeted_, isHover_); }
    QString symbol() const { return look().symbol; }
    QString title() const;
    QString subtitle() const;
    double subtitleOpacity() const { return isTargeted_ ? 0 : 1; }
    bool iconAccent() const { return look().iconAccent; }
    bool fillAccent() const { return look().fillAccent; }
    double fillOpacity() const { return look().fillOpacity; }
    bool outlineAccent() const { return look().outlineAccent; }
    double outlineWidth() const { return look().outlineWidth; }

    // A drag over the card starts (with the URLs it carries) or ends. Only a drag with at least
    // one file URL targets the card; the answer says whether it does.
    Q_INVOKABLE bool dragEntered(const QList<QUrl>& urls);
    Q_INVOKABLE void dragExited();
    // A drop: taken whenever it carries a file URL (the load skips what it cannot use).
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);
    // A click: the open panel for audio files, in the folder remembered for audio files.
    Q_INVOKABLE void click(QObject* presenter = nullptr);
    // What the panel answered: files, or none when it was cancelled or failed.
    void panelFinished(std::optional<QList<QUrl>> urls);

    // The host's two hooks, both optional: files were taken; run this load.
    std::function<void()> onFinish;
    std::function<void(DropZoneLoad)> runLoad;
    // Where the remembered folder lives (none: nothing remembered) and the panel (none: shared).
    sk::UserDefaults* defaults = nullptr;
    ui::FileImportPicker* picker = nullptr;

    // Two zones are the same when their elements and heights are (the hooks do not count).
    bool sameInputs(const ImportFilesRowModel& other) const
    {
        return element_ == other.element_ && minHeight_ == other.minHeight_;
    }

    // Gallery stand-ins: a drag hovering, or files just taken.
    Q_INVOKABLE void previewTargeted(bool targeted);
    Q_INVOKABLE void previewDropped();

Q_SIGNALS:
    void changed();
    void dropStateChanged();
    void finished();
    void loadRequested(const QList<QUrl>& urls, bool dropped);

private:
    void setTargeted(bool targeted);
    void setDropState(DropState::Value state);
    void take(DropZoneLoad load);

    int element_ = HomeButton::ImportDropAudioFiles;
    double minHeight_ = 128;
    bool isHover_ = false;
    bool isTargeted_ = false;
    bool isFinderPresent_ = false;
    DropState::Value dropState_ = DropState::None;
};

} // namespace quenda::dashboard
