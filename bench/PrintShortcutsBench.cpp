// The global print shortcuts' two costs, each timed beside its floor in the same iterations:
//  - the print relay's round trip (query, a local peer's reply, the same-user check, the commit)
//    beside a bare D-Bus ping of that peer; goal: within 2× (median);
//  - applying the four default bindings as X key grabs (with their lock variants) beside four bare
//    grab requests with their replies; goal: within 1.5× (median).
// They need a session bus and an X server: run them on a desktop of their own, e.g.
//   Quenda2/tests/desktop/with-desktop-session.sh build/bench/quenda_bench --benchmark_filter=PrintShortcut

#include "BenchSupport.h"

#include <Quenda2/platform/PanelPrintShortcutRelay.h>
#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>
#include <Quenda2/platform/hotkeys/XcbHotKeyRegistrar.h>

#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroSignal>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorts its own copy, so the caller's samples keep their order. An even count takes the upper of
// the two middle values: 50 samples give index 25, the 26th smallest. No samples give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void reportMedians(benchmark::State& state, const std::vector<double>& floor, const std::vector<double>& measured)
{
    state.counters["floorMedianMs"] = median(floor);
    state.counters["medianMs"] = median(measured);
    state.counters["medianRatio"] = median(measured) / median(floor);
}

// Another process's answering side, on a connection of its own: replies to every query.
class AnsweringPeer : public QObject {
    Q_OBJECT

public:
    // A named connection is separate from the shared sessionBus() one and has its own unique bus
    // name, so messages really cross the bus although both ends live in one process.
    AnsweringPeer() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-peer")))
    {
        // The empty service and path match a query from any sender and object. The slot is found
        // by its signature at run time, so onQuery must keep its two strings here and there alike.
        bus_.connect(QString(), QString(), QString::fromUtf8(quenda::PanelPrintShortcutRelay::interfaceName),
                     QStringLiteral("query"), this, SLOT(onQuery(QString, QString)));
    }
    ~AnsweringPeer() override { QDBusConnection::disconnectFromBus(bus_.name()); }
    QString name() const { return bus_.baseService(); }

private:
    Q_SLOT void onQuery(const QString& id, const QString&)
    {
        // The answer is a broadcast signal rather than a method return, so the query's id goes
        // back with it to tell which query it belongs to.
        QDBusMessage reply = QDBusMessage::createSignal(
            QString::fromUtf8(quenda::PanelPrintShortcutRelay::objectPath),
            QString::fromUtf8(quenda::PanelPrintShortcutRelay::interfaceName), QStringLiteral("reply"));
        reply << id;
        bus_.send(reply);
    }

    QDBusConnection bus_;
};

QCoro::Task<void> pingAndWait(const QString& peer)
{
    QDBusMessage ping = QDBusMessage::createMethodCall(
        peer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    // The watcher lives in the coroutine's frame, so it is still there when `finished` is emitted.
    // The peer has no handler for Ping: the D-Bus library answers it.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(ping));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
}

void BM_PrintShortcutRelayBesideBusPing(benchmark::State& state)
{
    bench::ensureApplication();
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus");
        return;
    }
    AnsweringPeer peer;
    bench::BesideFloor timing("ping", "relay");
    std::vector<double> floors;
    std::vector<double> measured;
    // The coroutine reaches its captures through the lambda object, a temporary that lasts until
    // the end of this statement, so the loop has to finish inside this call.
    const std::string error = bench::runOnLoop([&]() -> QCoro::Task<void> {
        for (auto _ : state) {
            const Clock::time_point pingStart = Clock::now();
            co_await pingAndWait(peer.name());
            const double pingMs = bench::millisecondsSince(pingStart);

            const Clock::time_point relayStart = Clock::now();
            // makeRequest() runs after relayStart, so building the request counts towards the
            // relay's time.
            const bool taken = co_await quenda::PanelPrintShortcutRelay::send(
                quenda::PrintShortcutAction::soloSelection, quenda::PanelPrintShortcutRelay::makeRequest());
            const double relayMs = bench::millisecondsSince(relayStart);
            if (!taken) {
                state.SkipWithError("the peer did not take the print");
                break;
            }
            timing.add(state, pingMs, relayMs);
            floors.push_back(pingMs);
            measured.push_back(relayMs);
        }
    }());
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    timing.report(state);
    reportMedians(state, floors, measured);
}
BENCHMARK(BM_PrintShortcutRelayBesideBusPing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

// Four grabs of the default combinations' keys on a connection of its own, each with its reply.
double bareGrabs(xcb_connection_t* connection, xcb_key_symbols_t* symbols)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t keys[] = {0x63, 0x63, 0x76, 0x66}; // c, c, v, f
    const std::uint16_t masks[] = {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, XCB_MOD_MASK_4 | XCB_MOD_MASK_1,
                                   XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, XCB_MOD_MASK_4 | XCB_MOD_MASK_1};
    // Keycodes are looked up before the clock starts. xcb returns an allocated list for each
    // keysym, freed here once its first entry is taken.
    std::vector<xcb_keycode_t> codes;
    for (const std::uint32_t key : keys) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, key);
        codes.push_back(found != nullptr ? found[0] : 0);
        std::free(found);
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 4; ++i) {
        // Each check waits for the server before the next grab is sent, so four grabs cost four
        // round trips. The result is an allocated error, or null on success, which free accepts.
        std::free(xcb_request_check(connection, xcb_grab_key_checked(connection, 0, root, masks[i], codes[i],
                                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    }
    const double ms = bench::millisecondsSince(start);
    for (int i = 0; i < 4; ++i) {
        xcb_ungrab_key(connection, codes[i], root, masks[i]);
    }
    // Ungrab requests have no reply and may still sit in the output buffer. This query flushes
    // them, and since the server handles a connection's requests in order, its reply means the
    // keys are released. Otherwise the registrar, which is not given this connection, could be
    // refused a combination still held here.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return ms;
}

void BM_PrintShortcutApplyBesideBareGrabs(benchmark::State& state)
{
    bench::ensureApplication();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns an object even when it fails, and that one must be released too.
        xcb_disconnect(connection);
        state.SkipWithError("no X server");
        return;
    }
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    quenda::XcbHotKeyRegistrar registrar{std::string()};
    quenda::GlobalHotKeys hotKeys(registrar);
    const quenda::PrintShortcutBindings bindings = quenda::PrintShortcutBindings::defaults();
    bench::BesideFloor timing("bareGrabs", "apply");
    std::vector<double> floors;
    std::vector<double> measured;
    for (auto _ : state) {
        const double grabMs = bareGrabs(connection, symbols);

        const Clock::time_point applyStart = Clock::now();
        const auto refusals = hotKeys.apply(bindings, [](quenda::PrintShortcutAction) {});
        const double applyMs = bench::millisecondsSince(applyStart);
        if (!refusals.empty()) {
            state.SkipWithError("a default combination was refused");
            // Leaves the loop rather than the function, so that the xcb cleanup below still runs.
            break;
        }
        // Releasing stays outside both timed spans, and has to come before the next iteration,
        // where bareGrabs asks for the default keys again from its own connection.
        hotKeys.unregister();
        timing.add(state, grabMs, applyMs);
        floors.push_back(grabMs);
        measured.push_back(applyMs);
    }
    timing.report(state);
    reportMedians(state, floors, measured);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
}
BENCHMARK(BM_PrintShortcutApplyBesideBareGrabs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

#include "PrintShortcutsBench.moc"
