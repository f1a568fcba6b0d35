/*
 * Serves a small in-memory folder tree through the FolderSource interface and keeps one picker
 * model over it, chosen by scene. The constructor and setScene() both go through build(), which
 * makes the model, replays clicks on it where the scene needs a selection, and swaps it in before
 * signalling. The tree is shared by the models and constant once made, so replacing a model loses
 * selection state but no folder data.
 */
#include <Quenda2/ui/FileAndFolderPickerPreview.h>

#include <QVariantMap>

#include <map>
#include <string>
#include <vector>

namespace quenda::ui {
namespace {

namespace fs = std::filesystem;

const fs::path previewHome("/home/you");

// Folders by path, each with its entries ("name/" for a folder); a folder mapped to none cannot
// be read.
class FixedFolderTree final : public FolderSource {
public:
    FixedFolderTree()
    {
        // A trailing slash is the only thing that marks a folder, and it is removed before
        // storing: "Drums/" becomes {"Drums", true}, while "Bass.wav" stays {"Bass.wav", false}.
        // Listing a folder does not make it one to open: it needs an add() of its own.
        const auto add = [this](const std::string& folder, std::vector<std::string> names) {
            std::vector<Entry> entries;
            for (std::string& name : names) {
                const bool isFolder = !name.empty() && name.back() == '/';
                if (isFolder) {
                    name.pop_back();
                }
                entries.push_back({name, isFolder});
            }
            folders_[previewHome / folder] = std::move(entries);
        };
        folders_[previewHome.parent_path().parent_path()] = std::vector<Entry>{{"home", true}};
        folders_[previewHome.parent_path()] = std::vector<Entry>{{"you", true}};
        add("", {"Desktop/", "Documents/", "Downloads/", "Music/", ".cache/"});
        // The presets and the logs archive are what the save panel's previews show; no open
        // panel preview lists them.
        add("Music", {"Album Mixes/", "Locked/", "Session Audio/", "Reference.wav", "Band.vbus", "Live Set.vbus"});
        // An empty list is a readable folder with nothing in it, unlike the std::nullopt given to
        // "Locked".
        add("Music/Album Mixes", {});
        add("Music/Session Audio",
            {"Drums/", "Vocals/", "Bass.wav", "Guitar L.wav", "Guitar R.wav", "Keys.aif", "Click.mp3", "notes.txt",
             ".DS_Store"});
        add("Music/Session Audio/Drums", {"Kick.wav", "Snare.wav"});
        add("Music/Session Audio/Vocals", {"Lead.wav"});
        // Stored directly because add() can only store a list. The key has to exist for isFolder()
        // to say yes while entries() gives none.
        folders_[previewHome / "Music" / "Locked"] = std::nullopt;
        add("Desktop", {});
        add("Documents", {"Invoice.pdf", "Lyrics.txt"});
        add("Downloads", {"Installers/", "Quenda-logs-2026-11-02.zip", "Quenda-logs-2026-12-14.zip"});
        add("Downloads/Installers", {});
    }

    // Dots are resolved textually before the lookup, so "/home/you/Music/../Desktop" finds
    // "/home/you/Desktop".
    bool isFolder(const fs::path& path) const override { return folders_.contains(path.lexically_normal()); }

    std::optional<std::vector<Entry>> entries(const fs::path& folder) const override
    {
        const auto found = folders_.find(folder.lexically_normal());
        // An unknown path and an unreadable folder both give std::nullopt; isFolder() tells them
        // apart.
        return found == folders_.end() ? std::nullopt : found->second;
    }

    QVariantList places() const override
    {
        const auto place = [](const QString& name, const fs::path& path, const QString& symbol) {
            return QVariantMap{{QStringLiteral("name"), name},
                               {QStringLiteral("path"), QString::fromStdString(path.string())},
                               {QStringLiteral("symbol"), symbol}};
        };
        QVariantList places{place(QStringLiteral("Home"), previewHome, QStringLiteral("house"))};
        // Each name is both the label and the folder's name under home, so it has to match a
        // folder of the tree.
        for (const char* name : {"Music", "Desktop", "Documents", "Downloads"}) {
            places.append(place(QString::fromLatin1(name), previewHome / name, QStringLiteral("folder")));
        }
        return places;
    }

    fs::path fallbackFolder() const override { return previewHome / "Music"; }
    fs::path homeFolder() const override { return previewHome; }

private:
    std::map<fs::path, std::optional<std::vector<Entry>>> folders_;
};

} // namespace

FileAndFolderPickerPreview::FileAndFolderPickerPreview(QObject* parent) : QObject(parent)
{
    // Gives a model for the default scene at once, so a binding can read one before any scene is
    // set.
    build();
}

std::shared_ptr<const FolderSource> FileAndFolderPickerPreview::fixedTree()
{
    // Made on the first call and then kept, so every caller lists the same object.
    static const auto tree = std::make_shared<const FixedFolderTree>();
    return tree;
}

void FileAndFolderPickerPreview::setScene(Scene scene)
{
    if (scene_ == scene) {
        return;
    }
    scene_ = scene;
    build();
}

void FileAndFolderPickerPreview::build()
{
    const QList<uikit::ContentType> audio{uikit::ContentType::audio()};
    const QList<uikit::ContentType> audioAndFolders{uikit::ContentType::audio(), uikit::ContentType::folder()};
    const fs::path sessionAudio = previewHome / "Music" / "Session Audio";
    FileAndFolderPickerModel* made = nullptr;
    switch (scene_) {
    case FilesAndFolders:
    case SeveralChosen:
        made = new FileAndFolderPickerModel(audioAndFolders, true, sessionAudio, fixedTree(), this);
        break;
    case UnreadableFolder:
        made = new FileAndFolderPickerModel(audioAndFolders, true, previewHome / "Music" / "Locked", fixedTree(), this);
        break;
    case NothingChoosable:
        made = new FileAndFolderPickerModel(audio, false, previewHome / "Documents", fixedTree(), this);
        break;
    case OneFolder:
        made = new FileAndFolderPickerModel({uikit::ContentType::folder()}, false, std::nullopt, fixedTree(), this);
        break;
    }
    // Rows count in the model's listing order, folders first: Drums 0, Vocals 1, Bass.wav 2, up to
    // Guitar R.wav 5. Adding or renaming an entry of "Session Audio" can shift what these clicks
    // choose.
    if (scene_ == SeveralChosen) {
        // "Drums", then the run from "Bass.wav" to "Guitar R.wav" beside it.
        made->clickRow(2, Qt::NoModifier);
        made->clickRow(5, Qt::ShiftModifier);
        made->clickRow(0, Qt::ControlModifier);
    }
    // Deletion is deferred because bindings may still use the old model until the signal below has
    // moved them to the new one.
    if (model_) {
        model_->deleteLater();
    }
    model_ = made;
    emit modelChanged();
}

} // namespace quenda::ui
