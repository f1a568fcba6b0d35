// The restore of a stored sign-in at launch (a new backend gateway and account manager over the
// stored session, then AuthManager::restoreAtLaunch), against backendsim on loopback, beside one
// bare HTTP round trip to the same server (a plain QNetworkAccessManager GET of /auth/v1/health,
// on a new manager as the launch's client has one). Both alternate call by call; counters: the
// mean of each (ms) and restore / round trip, the figure the goal (at most 1.5) is set on.
//   build/bench/quenda_bench --benchmark_filter=AccountRestore --benchmark_repetitions=10
//     --benchmark_report_aggregates_only=true    (one line)
// "Valid" restores a session that is still valid (no request); "Refresh" one whose access token
// has run out (backendsim hands out one-second tokens), so the launch refreshes it: one round trip,
// in which backendsim also syncs its account file to disk. "BesideBareRefresh" sets that refresh
// beside the same refresh sent bare (a plain QNetworkAccessManager POST of another session's
// refresh token), so that the server's own work is on both sides.
#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/SupabaseQueries.h>
#include <Quenda2/account/backend/SessionStorage.h>

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>

#include "BenchSupport.h"

namespace {

struct RestoreHost {
    explicit RestoreHost(QStringList arguments) : server(std::move(arguments))
    {
        const std::string error = bench::runOnLoop([this]() -> QCoro::Task<void> {
            auto queries = makeQueries();
            co_await queries->signUp("bench@example.com", "a long enough password", "Bench", "Mark");
        }());
        if (!error.empty() || !store->item(QString::fromLatin1(quenda::SupabaseQueries::storageKey))) {
            throw std::runtime_error("no stored session to restore: " + error);
        }
    }

    std::unique_ptr<quenda::SupabaseQueries> makeQueries()
    {
        quenda::SupabaseQueries::Environment environment;
        environment.requiredValue = [url = server.baseUrl(), key = server.anonKey()](const std::string& name) {
            return name == "SUPABASE_URL" ? url : key;
        };
        environment.makeStorage = [store = store] { return store; };
        return std::make_unique<quenda::SupabaseQueries>(environment);
    }

    backendsim::test::BackendSimProcess server;
    std::shared_ptr<quenda::backend::InMemorySessionStorage> store =
        std::make_shared<quenda::backend::InMemorySessionStorage>();
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    QTemporaryDir handoff;
};

// A refresh token of a second session, for the bare refreshes; each answer gives the next.
std::string secondRefreshToken(RestoreHost& host)
{
    const auto answer = host.server.request("POST", "/auth/v1/token?grant_type=password",
                                            {{"apikey", host.server.anonKey()}, {"Content-Type", "application/json"}},
                                            R"({"email":"bench@example.com","password":"a long enough password"})");
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    return body.is_object() && body.contains("refresh_token") ? body["refresh_token"].get<std::string>()
                                                              : std::string();
}

enum class Floor { health, refresh };

void runRestoreBesideRoundTrip(benchmark::State& state, const QStringList& arguments, Floor floor)
{
    bench::ensureApplication();
    RestoreHost host(arguments);
    const QByteArray key = QByteArray::fromStdString(host.server.anonKey());
    std::string bareToken = floor == Floor::refresh ? secondRefreshToken(host) : std::string();
    bench::BesideFloor figures(floor == Floor::refresh ? "bareRefresh" : "roundTrip", "restore");
    using Clock = std::chrono::steady_clock;
    const std::string error = bench::runOnLoop([&]() -> QCoro::Task<void> {
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            {
                QNetworkAccessManager network;
                std::unique_ptr<QNetworkReply> reply;
                if (floor == Floor::health) {
                    QNetworkRequest request(QUrl(QString::fromStdString(host.server.authUrl() + "/health")));
                    request.setRawHeader("apikey", key);
                    reply.reset(network.get(request));
                } else {
                    QNetworkRequest request(
                        QUrl(QString::fromStdString(host.server.authUrl() + "/token?grant_type=refresh_token")));
                    request.setRawHeader("apikey", key);
                    request.setRawHeader("Content-Type", "application/json");
                    reply.reset(network.post(
                        request, QByteArray::fromStdString(nlohmann::json{{"refresh_token", bareToken}}.dump())));
                }
                co_await reply.get();
                const QByteArray body = reply->readAll();
                if (floor == Floor::refresh) {
                    const auto answer = nlohmann::json::parse(body.toStdString(), nullptr, false);
                    if (!answer.is_object() || !answer.contains("refresh_token")) {
                        state.SkipWithError("the bare refresh failed");
                        break;
                    }
                    bareToken = answer["refresh_token"].get<std::string>();
                }
            }
            const Clock::time_point between = Clock::now();
            bool signedIn = false;
            {
                const auto queries = host.makeQueries();
                quenda::AuthManager manager(
                    quenda::AuthManager::Services{*queries, *host.defaults, host.handoff.path().toStdString()});
                signedIn = co_await manager.restoreAtLaunch();
            }
            const Clock::time_point end = Clock::now();
            if (!signedIn) {
                state.SkipWithError("the stored sign-in was not restored");
                break;
            }
            figures.add(state, std::chrono::duration<double, std::milli>(between - start).count(),
                        std::chrono::duration<double, std::milli>(end - between).count());
        }
    }());
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    figures.report(state);
}

void BM_AccountRestoreValidBesideRoundTrip(benchmark::State& state)
{
    runRestoreBesideRoundTrip(state, {"--autoconfirm"}, Floor::health);
}
BENCHMARK(BM_AccountRestoreValidBesideRoundTrip)->UseManualTime();

void BM_AccountRestoreRefreshBesideRoundTrip(benchmark::State& state)
{
    runRestoreBesideRoundTrip(state, {"--autoconfirm", "--jwt-exp=1"}, Floor::health);
}
BENCHMARK(BM_AccountRestoreRefreshBesideRoundTrip)->UseManualTime();

void BM_AccountRestoreRefreshBesideBareRefresh(benchmark::State& state)
{
    runRestoreBesideRoundTrip(state, {"--autoconfirm", "--jwt-exp=1"}, Floor::refresh);
}
BENCHMARK(BM_AccountRestoreRefreshBesideBareRefresh)->UseManualTime();

} // namespace
