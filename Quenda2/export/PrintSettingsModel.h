#pragma once

// The print settings page of the export screen: the run's naming, bounce method and mix source,
// audio formats, delivery and destination folder, edited in place in the shared export model's
// `settings`. The page keeps no copy of them: every property reads the model, every write goes
// straight into it, and each change the model makes itself shows at once.

#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PrintSettingsFormatRows.h>

#include <Quenda2/ui/FileImportModel.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda::exportscreens {

class PrintSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model WRITE setModel NOTIFY modelChanged)
    // A LayoutWidth value: regular selects the wide forms of the format rows and the position picker.
    Q_PROPERTY(int layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutWidthChanged)
    Q_PROPERTY(bool isRegular READ isRegular NOTIFY layoutWidthChanged)
    // Null: the shared picker of Quenda.UI.
    Q_PROPERTY(quenda::ui::FileImportPicker* picker READ picker WRITE setPicker NOTIFY pickerChanged)

    // Header.
    Q_PROPERTY(QString overridesNote READ overridesNote NOTIFY overridesNoteChanged)

    // Naming.
    Q_PROPERTY(QString baseFileName READ baseFileName WRITE setBaseFileName NOTIFY settingsChanged)
    Q_PROPERTY(QString fileSuffix READ fileSuffix WRITE setFileSuffix NOTIFY settingsChanged)
    Q_PROPERTY(int namingStyle READ namingStyle WRITE setNamingStyle NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList namingStyleItems READ namingStyleItems CONSTANT)

    // Bounce. The mix-source picker's items are the indices of mixSourceTitles, and its selection
    // mixSourceIndex (-1 while the settings' mix source is not among the choices).
    Q_PROPERTY(QStringList mixSourceTitles READ mixSourceTitles NOTIFY mixSourceChanged)
    Q_PROPERTY(QVariantList mixSourceItems READ mixSourceItems NOTIFY mixSourceChanged)
    Q_PROPERTY(int mixSourceIndex READ mixSourceIndex NOTIFY mixSourceChanged)
    Q_PROPERTY(bool mixSourceLoading READ mixSourceLoading NOTIFY mixSourceChanged)
    Q_PROPERTY(QString mixSourceWarning READ mixSourceWarning NOTIFY mixSourceChanged)
    Q_PROPERTY(bool hasMixSourceWarning READ hasMixSourceWarning NOTIFY mixSourceChanged)
    Q_PROPERTY(int method READ method WRITE setMethod NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList methodItems READ methodItems CONSTANT)

    // Audio formats.
    Q_PROPERTY(quenda::exportscreens::PrintSettingsFormatRows* formats READ formats CONSTANT)
    Q_PROPERTY(int formatCount READ formatCount NOTIFY settingsChanged)
    Q_PROPERTY(bool canRemoveFormats READ canRemoveFormats NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList audioFormatItems READ audioFormatItems CONSTANT)
    Q_PROPERTY(QVariantList mp3QualityItems READ mp3QualityItems CONSTANT)
    Q_PROPERTY(QVariantList sampleRateItems READ sampleRateItems CONSTANT)
    Q_PROPERTY(QVariantList bitDepthItems READ bitDepthItems CONSTANT)
    Q_PROPERTY(QVariantList fileFormatItems READ fileFormatItems CONSTANT)
    Q_PROPERTY(QVariantList suffixStyleItems READ suffixStyleItems CONSTANT)

    // Delivery.
    Q_PROPERTY(bool addToProject READ addToProject WRITE setAddToProject NOTIFY settingsChanged)
    Q_PROPERTY(int addToProjectPosition READ addToProjectPosition WRITE setAddToProjectPosition NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList positionItems READ positionItems CONSTANT)
    // {item, title} for the segmented form of the position picker.
    Q_PROPERTY(QVariantList positionSegments READ positionSegments CONSTANT)

    // Destination.
    Q_PROPERTY(QString folderLabel READ folderLabel NOTIFY folderChanged)
    // A chosen folder is drawn in the secondary colour, the default one in the tertiary colour.
    Q_PROPERTY(bool folderIsCustom READ folderIsCustom NOTIFY folderChanged)
    Q_PROPERTY(bool isFolderPickerPresented READ isFolderPickerPresented NOTIFY isFolderPickerPresentedChanged)

public:
    // The choices the page offers for a format.
    static constexpr int sampleRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
    static constexpr int bitDepths[] = {16, 24, 32};
    static constexpr std::string_view noFolderLabel = "No folder selected";

    explicit PrintSettingsModel(QObject* parent = nullptr);
    ~PrintSettingsModel() override;

    ProToolsExportSessionViewModel* model() const { return model_; }
    void setModel(ProToolsExportSessionViewModel* model);
    int layoutWidth() const { return layoutWidth_; }
    void setLayoutWidth(int width);
    bool isRegular() const;
    ui::FileImportPicker* picker() const { return picker_; }
    void setPicker(ui::FileImportPicker* picker);
    // Where the chooser's folder is remembered; null: the model's dependencies' defaults.
    void setUserDefaults(sk::UserDefaults* defaults) { defaults_ = defaults; }
    // The home folder the label abbreviates to "~"; empty: the user's.
    void setHomeFolder(std::string home) { home_ = std::move(home); }

    QString overridesNote() const;

    QString baseFileName() const;
    void setBaseFileName(const QString& name);
    QString fileSuffix() const;
    void setFileSuffix(const QString& suffix);
    int namingStyle() const;
    void setNamingStyle(int style);
    static QVariantList namingStyleItems();
    Q_INVOKABLE static QString namingStyleTitle(int style);

    // The mix-source choices, recomputed at every call: the empty choice (only while no mix source
    // is set), the session default, then the model's options other than the default.
    std::vector<std::optional<RouteOutput>> mixSourceChoices() const;
    static std::vector<std::optional<RouteOutput>> mixSourceChoices(const std::vector<RouteOutput>& routes,
                                                                    const std::vector<RouteOutput>& options,
                                                                    bool hasMixSource);
    static QString mixSourceTitle(const std::optional<RouteOutput>& route);
    QStringList mixSourceTitles() const;
    QVariantList mixSourceItems() const;
    int mixSourceIndex() const;
    bool mixSourceLoading() const;
    QString mixSourceWarning() const;
    bool hasMixSourceWarning() const { return !mixSourceWarning().isEmpty(); }
    // Picks the choice at the index (out of range: nothing); the model marks it as the user's.
    Q_INVOKABLE void chooseMixSource(int index);
    int method() const;
    void setMethod(int method);
    static QVariantList methodItems();
    Q_INVOKABLE static QString methodTitle(int method);

    PrintSettingsFormatRows* formats() const { return formats_; }
    int formatCount() const;
    bool canRemoveFormats() const { return formatCount() >= 2; }
    Q_INVOKABLE void addFormat();
    Q_INVOKABLE void removeFormat(int row);
    // One field of the format at the row; a row out of range is ignored.
    Q_INVOKABLE void setAudioFormat(int row, int format);
    Q_INVOKABLE void setSampleRate(int row, int rate);
    Q_INVOKABLE void setBitDepth(int row, int depth);
    Q_INVOKABLE void setMp3Quality(int row, int quality);
    Q_INVOKABLE void setFileFormat(int row, int format);
    Q_INVOKABLE void setAddFormatToFileName(int row, bool on);
    Q_INVOKABLE void setFormatSuffixStyle(int row, int style);
    static QVariantList audioFormatItems();
    static QVariantList mp3QualityItems();
    static QVariantList sampleRateItems();
    static QVariantList bitDepthItems();
    static QVariantList fileFormatItems();
    static QVariantList suffixStyleItems();
    Q_INVOKABLE static QString audioFormatTitle(int format);
    Q_INVOKABLE static QString mp3QualityTitle(int quality);
    Q_INVOKABLE static QString sampleRateTitle(int rate);
    Q_INVOKABLE static QString bitDepthTitle(int depth);
    Q_INVOKABLE static QString fileFormatTitle(int format);
    // The suffix the style writes for the row's own rate and depth.
    Q_INVOKABLE QString suffixStyleTitle(int row, int style) const;

    bool addToProject() const;
    void setAddToProject(bool on);
    int addToProjectPosition() const;
    void setAddToProjectPosition(int position);
    static QVariantList positionItems();
    static QVariantList positionSegments();
    Q_INVOKABLE static QString positionTitle(int position);

    QString folderLabel() const;
    bool folderIsCustom() const;
    bool isFolderPickerPresented() const { return folderPickerPresented_; }
    // The label of the destination: the chosen folder, else the default export folder, with the
    // home folder written "~"; "No folder selected" when there is neither.
    static std::string folderLabel(const std::string& customDirectory, const std::optional<std::string>& defaultFolder,
                                   const std::string& home);
    // Where the chooser opens when no folder is remembered: none for the session folder, else the
    // chosen folder (as typed) unless it is blank.
    static std::optional<std::filesystem::path> fallbackFolder(const ExportLocation& location);
    // The chooser's starting folder now: the remembered one, else the fallback.
    std::optional<std::filesystem::path> chooserStartingFolder() const;
    // Shows the folder chooser for `presenter` (an item of the page); a choice becomes the run's
    // destination and its parent the remembered folder; a cancel or failure changes nothing.
    Q_INVOKABLE void chooseFolder(QObject* presenter = nullptr);
    // The chooser's answer, as chooseFolder's completion gives it.
    void folderChosen(const std::optional<QList<QUrl>>& urls);

signals:
    void modelChanged();
    void layoutWidthChanged();
    void pickerChanged();
    void overridesNoteChanged();
    void settingsChanged();
    void mixSourceChanged();
    void folderChanged();
    void isFolderPickerPresentedChanged();

private:
    // The settings edited by `change` and written back once; nothing without a model.
    template <class Change> void editSettings(Change change);
    template <class Change> void editFormat(int row, Change change);
    const ProToolsExportSessionViewModel::SettingsDraft* settings() const;
    sk::UserDefaults* userDefaults() const;
    void setFolderPickerPresented(bool presented);

    QPointer<ProToolsExportSessionViewModel> model_;
    std::vector<QMetaObject::Connection> connections_;
    int layoutWidth_ = 0;
    QPointer<ui::FileImportPicker> picker_;
    sk::UserDefaults* defaults_ = nullptr;
    std::string home_;
    PrintSettingsFormatRows* formats_ = nullptr; // a child
    bool folderPickerPresented_ = false;
};

} // namespace quenda::exportscreens
