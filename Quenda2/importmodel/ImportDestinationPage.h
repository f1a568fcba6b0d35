#pragma once
// The destination card's pieces over the window's import model: the step talking to the session
// manager and the route discovery, and the view model the screen binds.
#include <Quenda2/importmodel/ImportDestinationViewModel.h>

#include <memory>

namespace quenda {

class ImportDestinationPage {
public:
    // Every reference must outlive the page.
    ImportDestinationPage(ProToolsImportSessionViewModel& model, std::unique_ptr<ImportSessionOpening> sessions,
                          DAWRouteDiscovery& discovery, ImportDestinationStep::TracksSource tracks,
                          ImportDestinationStep::CategoriesSource categories)
        : opening_(std::move(sessions))
        , step_(model, *opening_, discovery, std::move(tracks), std::move(categories))
        , view_(model, step_)
    {
    }

    ImportDestinationViewModel& view() { return view_; }
    ImportDestinationStep& step() { return step_; }

private:
    std::unique_ptr<ImportSessionOpening> opening_;
    ImportDestinationStep step_;
    ImportDestinationViewModel view_;
};

} // namespace quenda
