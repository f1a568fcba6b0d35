#pragma once
// The whole session-settings page over a model of its own for the gallery and the QML tests:
// `sample` names the state ("import", "organize", "gathering", "sampleRateConvert",
// "sampleRateWarning", "empty": no editor tracks, "noSource": no session open, Pro Tools not running
// and no template, so the page asks to open Pro Tools); `rowCount` > 0 gives that many routed rows (the
// first-frame benchmark).
// Pro Tools answers at once; nothing is read from it.
#include <Quenda2/import/ImportScreenPage.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::importscreen {

// The same stand-ins under another preview's model and editor tracks (the main window's content
// in its previews): the destination step over an open session "Band Mix", and the page over it,
// whose settings route Drums to "Drum Bus" and Vocals to "Vocal Bus". Every reference must
// outlive what is made.
std::unique_ptr<ImportDestinationPage> makePreviewDestinationPage(ProToolsImportSessionViewModel& model,
                                                                  std::function<std::vector<ve::Track>()> tracks);
std::unique_ptr<ImportScreenPage> makePreviewScreenPage(ProToolsImportSessionViewModel& model,
                                                        ImportDestinationPage& destination,
                                                        sk::UserDefaults& defaults,
                                                        std::function<std::vector<ve::Track>()> tracks);

// The page's services as the previews give them: the tracks, the settings and the open session
// through the functions given, 120 BPM in 4/4, Pro Tools running, and no PTSL, route discovery,
// category writes, stereo plan, file gathering, choosers or launcher; a caller sets what it plays.
ImportScreenPage::Services makePreviewPageServices(std::function<std::vector<ve::Track>()> tracks,
                                                   std::function<ImportDefaults()> settings,
                                                   std::function<std::optional<ptk::SessionInfo>()> currentSession);

class ImportScreenPagePreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY sampleChanged)
    Q_PROPERTY(QObject* screenPage READ screenPage NOTIFY sampleChanged)

public:
    explicit ImportScreenPagePreview(QObject* parent = nullptr);
    ~ImportScreenPagePreview() override;

    QString sample() const { return sample_; }
    void setSample(const QString& sample);
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    QObject* screenPage() const;
    // The choosers the page opens (null: the program's own panel); the page is made again with them.
    void setPicker(ui::FileImportPicker* picker);
    sk::UserDefaults& defaults() const;
    // What the page asked of Pro Tools' launcher ("autoLaunch", "activate"), in order.
    const std::vector<std::string>& detectionCalls() const;

signals:
    void sampleChanged();

private:
    void rebuild();
    struct World;
    QString sample_ = QStringLiteral("import");
    int rowCount_ = 0;
    ui::FileImportPicker* picker_ = nullptr;
    std::unique_ptr<World> world_;
};

} // namespace quenda::importscreen
