#pragma once

// A file chooser the test answers: it records each request and keeps the completion until the test
// answers it, with the chosen files or none (a cancel).

#include <Quenda2/ui/FileImportModel.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace quenda::ui::test {

class ScriptedFilePicker final : public FileImportPicker {
public:
    void open(const FileImportRequest& request, Completion done) override
    {
        requests.push_back(request);
        pending = std::move(done);
    }
    void answer(std::optional<QList<QUrl>> urls) { std::exchange(pending, nullptr)(std::move(urls)); }
    void answerFile(const QString& path) { answer(QList<QUrl>{QUrl::fromLocalFile(path)}); }
    int opened() const { return static_cast<int>(requests.size()); }

    std::vector<FileImportRequest> requests;
    Completion pending;
};

} // namespace quenda::ui::test
