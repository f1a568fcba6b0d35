#pragma once

// An open panel the test answers: it records each request and keeps the completion until then.
#include <Quenda2/ui/FileImportModel.h>

#include <utility>
#include <vector>

namespace quenda::dashboard::test {

class DashboardTestPicker final : public ui::FileImportPicker {
public:
    void open(const ui::FileImportRequest& request, Completion done) override
    {
        requests.push_back(request);
        pending = std::move(done);
    }
    void answer(std::optional<QList<QUrl>> urls) { std::exchange(pending, nullptr)(std::move(urls)); }
    std::vector<ui::FileImportRequest> requests;
    Completion pending;
};

} // namespace quenda::dashboard::test
