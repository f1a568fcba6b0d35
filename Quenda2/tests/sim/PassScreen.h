#pragma once

// A pass's run and session over an import road's world, and the organise and import screens'
// pieces over it: an editor engine, the import screen's model and destination step, and the pass,
// whose run queues the job in the world's queue. Each screen's road adds how its tracks reach the
// editor.

#include "tests/sim/ImportRoadWorld.h"

#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/content/OrganizePass.h>
#include <Quenda2/importmodel/ImportDestinationStep.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

// A pass's run as the main window's: the job goes to the world's queue, and is kept in `jobs`.
inline auto queuesIn(ImportRoadWorld& w, std::vector<QueueJob>& jobs)
{
    return [&w, &jobs](ImportJobPayload payload, std::string title, std::string subtitle) {
        jobs.push_back(
            w.queue->enqueue(QueueJobKind::importJob(std::move(payload)), title, subtitle, QUuid::createUuid()));
    };
}

// What a pass reads of the session: what the world's session manager knows of it.
inline auto sessionFactsOf(ImportRoadWorld& w)
{
    return [&w] {
        SessionManager& m = w.sessions.manager;
        return content::OrganizeSessionFacts{m.currentSession(), m.loadedTracksSessionPath(), m.loadedAudioTrackNames(),
                                             m.loadedStereoPairs()};
    };
}

struct PassScreen {
    using ReadRoutes = decltype(content::OrganizePassSources::readRoutes);

    // `readsRoutes`: the settings page reads the session's routes, as the organise screen's does.
    PassScreen(ImportRoadWorld& world, ImportDefaults settings, bool readsRoutes)
        : w(world)
        , importDefaults(std::move(settings))
        , step(model, opening, w.stage.discovery, [this] { return engine.tracks(); },
               [this] { return importDefaults.categories; })
        , pass(
              content::OrganizePass::Hooks{
                  .engine = engine,
                  .defaults = *defaults,
                  .importModel = [this]() -> ProToolsImportSessionViewModel* { return &model; },
                  .setPage = [this](int page) { shownPage = page; },
                  .runNow = queuesIn(w, jobs),
                  .enqueue = {},
              },
              content::OrganizePassSources{
                  .session = sessionFactsOf(w),
                  .importDefaults = [this] { return importDefaults; },
                  .readRoutes = readsRoutes ? ReadRoutes([this] { return step.rescanSessionIO(); }) : ReadRoutes(),
              })
    {
    }
    PassScreen(const PassScreen&) = delete;
    PassScreen& operator=(const PassScreen&) = delete;

    ImportRoadWorld& w;
    ImportDefaults importDefaults;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ve::MultiTrackEngine engine{nullptr, std::make_shared<content::SilentMixPlayer>(), 256, 1};
    ProToolsImportSessionViewModel model{*defaults};
    SessionManagerOpening opening{w.sessions.manager};
    ImportDestinationStep step;
    content::OrganizePass pass;
    int shownPage = 0;
    std::vector<QueueJob> jobs;
};

} // namespace quenda::test
