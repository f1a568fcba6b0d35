// Preparing the demo materials against backendsim's storage: first and second runs, a missing
// pack, no network, refusals, answers without end or that drip, hostile packs, and opening a
// session. The downloads' time bound runs on virtual time.

#include <Quenda2/onboarding/DemoMaterials.h>

#include "DemoPackWriter.h"

#include <BackendSimulator/tests/support/BackendSimProcess.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>

using namespace quenda::onboarding;
namespace fs = std::filesystem;
using Kind = DemoMaterials::State::Kind;

namespace {

// Runs the materials' preparation with its network fetcher against a simulated backend that serves
// packs from a temporary folder. Preparation holds the backend, network, virtual time and scratch
// folder; make() builds a DemoMaterials over them, and prepare() runs it to the end and returns
// the states it passed. A fault has to be set up first, by changing a served file or through an
// admin call, because the packs are fetched one after another once a preparation starts. The tests
// then read the states, the inventory, the files left and the request journal. Calling make()
// again over the same root stands for a later start of the program.
const std::string bucketPath = "/storage/v1/object/public/onboarding/";

// The packs are written while this is built, so the bucket is full before a backend is started on
// it. The folder is deleted with it, so it has to outlive that backend.
struct Storage {
    QTemporaryDir folder;
    fs::path root() const { return fs::path(folder.path().toStdString()); }
    fs::path bucket() const { return root() / "onboarding"; }
    Storage() { demopacks::writeDemoPacks(bucket()); }
};

// Hands each reply it makes to the test, which may follow its bytes.
class WatchedNetwork final : public QNetworkAccessManager {
public:
    std::function<void(QNetworkReply*)> onReply;

protected:
    // The hook runs before the reply is returned, so a slot connected there is in place before the
    // event loop can deliver a byte.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, data);
        if (onReply) {
            onReply(reply);
        }
        return reply;
    }
};

// The order of the members matters: the backend is started on the storage's folder, and the
// fetcher takes the network, the limits and the time, so those come first. Materials made here
// point into it and must be gone before it is.
struct Preparation {
    Storage storage;
    backendsim::test::BackendSimProcess backend{
        QStringList{QStringLiteral("--storage"), QString::fromStdString(storage.root().string())}};
    QTemporaryDir scratch;
    WatchedNetwork network;
    sk::VirtualTime time;
    // The program's own caps and bounds, its time bound on virtual time.
    NetworkDemoPackFetcher::Limits fetchLimits{};
    NetworkDemoPackFetcher fetcher{network, fetchLimits, time};
    std::vector<fs::path> opened;

    // Nested this deep so that a test can also look in the folder above the root for files that
    // got out. The folder is not made here.
    fs::path root() const { return fs::path(scratch.path().toStdString()) / "data" / "Quenda2" / "DemoMaterials" / "v2"; }
    fs::path resources() const { return fs::path(scratch.path().toStdString()) / "resources"; }

    Preparation()
    {
        fs::create_directories(resources());
        // The files hold plain text under an audio name: the tests look at which files arrive and
        // whether they are replaced, not at sound.
        for (const std::string& name : DemoMaterials::demoAudioNames()) {
            std::ofstream(resources() / (name + ".m4a")) << "audio of " << name;
        }
    }

    // The limits given here bound the expansion of an archive; the size and time of a download are
    // bound separately by the fetcher's own limits.
    std::unique_ptr<DemoMaterials> make(DemoPackLimits limits = {})
    {
        DemoMaterials::Services services;
        services.folder = root();
        services.packURLs = DemoMaterials::packURLs(QString::fromStdString(backend.baseUrl() + bucketPath));
        services.fetcher = &fetcher;
        services.demoAudio = [this](const std::string& name) -> std::optional<fs::path> {
            const auto file = resources() / (name + ".m4a");
            // No value tells the preparation that this audio is not among the resources.
            return fs::exists(file) ? std::optional(file) : std::nullopt;
        };
        services.openSession = [this](const fs::path& session) { opened.push_back(session); };
        services.limits = limits;
        return std::make_unique<DemoMaterials>(std::move(services));
    }

    // Runs one preparation to its end and gives the states it went through.
    std::vector<DemoMaterials::State> prepare(DemoMaterials& materials)
    {
        // Connected before the start, because the first state may be announced inside
        // prepareIfNeeded() itself.
        std::vector<DemoMaterials::State> states;
        QObject::connect(&materials, &DemoMaterials::stateChanged, &materials,
                         [&] { states.push_back(materials.state()); });
        materials.prepareIfNeeded();
        sk::TaskHandle<void> task = materials.downloadTask();
        // A limit in real time, so that a stuck download fails the test instead of holding up the
        // run.
        quenda::test::runTask(task.value(), std::chrono::seconds(60));
        return states;
    }

    int storageRequests() const
    {
        int count = 0;
        const nlohmann::json journal = backend.admin("GET", "/requests");
        for (const auto& entry : journal["requests"]) {
            // Requests outside storage do not count, and an entry without a path counts as none of
            // them.
            count += entry.value("path", std::string()).starts_with("/storage/") ? 1 : 0;
        }
        return count;
    }

    void serveAt(std::size_t position, const fs::path& pack) const
    {
        // Position 0 is the import pack, 1 organize and 2 export. A good pack already lies there,
        // so without overwriting the copy would fail.
        fs::copy_file(pack, storage.bucket() / demopacks::packObjectPaths()[position],
                      fs::copy_options::overwrite_existing);
    }

    QUrl packURL(std::size_t position) const
    {
        return QUrl(QString::fromStdString(backend.baseUrl() + bucketPath + demopacks::packObjectPaths()[position]));
    }

    std::vector<std::string> hiddenEntries() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(root())) {
            const std::string name = entry.path().filename().string();
            // The working names of a run: dot folders for downloads and expansions, and archives
            // called pack-. An empty answer after a preparation means it cleaned up after itself.
            // The root must exist by then, or listing it throws.
            if (name.starts_with(".") || name.starts_with("pack-")) {
                out.push_back(name);
            }
        }
        return out;
    }
};

} // namespace

TEST(DemoMaterials, TheFirstRunFetchesTheThreePacksAndASecondFetchesNothing)
{
    Preparation p;
    auto materials = p.make();
    const auto states = p.prepare(*materials);
    // The share counts packs begun: 0, 1/3, 2/3. After the last pack it reads 0.99 and not 1,
    // since the end is told by the ready state.
    const std::vector<DemoMaterials::State> expected{
        DemoMaterials::State::downloadingAt(0.0), DemoMaterials::State::of(Kind::unpacking),
        DemoMaterials::State::downloadingAt(1.0 / 3), DemoMaterials::State::of(Kind::unpacking),
        DemoMaterials::State::downloadingAt(2.0 / 3), DemoMaterials::State::of(Kind::unpacking),
        DemoMaterials::State::downloadingAt(0.99), DemoMaterials::State::readyWith(false),
    };
    EXPECT_EQ(states, expected);
    const auto& inventory = materials->inventory();
    ASSERT_TRUE(inventory.importSession && inventory.organizeSession && inventory.exportSession);
    EXPECT_EQ(inventory.importSession->filename(), "Demo.ptx");
    EXPECT_EQ(inventory.importAudio.size(), 10u);
    EXPECT_EQ(inventory.importAudio.front().filename(), "01_Kick.m4a");
    EXPECT_TRUE(p.hiddenEntries().empty()) << "archives and expansion folders are gone";
    // One request for each pack, with no repeated or probing requests.
    EXPECT_EQ(p.storageRequests(), 3);

    // An audio file already there, whatever it holds, stays as it is.
    std::ofstream(p.root() / "Audio" / "30_Piano.m4a") << "mine";
    auto second = p.make();
    // What the first run placed is found on disk, so no unpacking state appears and the journal
    // stays at three.
    EXPECT_EQ(p.prepare(*second), (std::vector{DemoMaterials::State::downloadingAt(0.0),
                                               DemoMaterials::State::readyWith(false)}));
    EXPECT_EQ(p.storageRequests(), 3);
    std::ifstream piano(p.root() / "Audio" / "30_Piano.m4a");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(piano), {}), "mine");
    second->prepareIfNeeded(); // ready is final for the run
    EXPECT_EQ(second->state(), DemoMaterials::State::readyWith(false));
}

TEST(DemoMaterials, OnlyTheMissingExportPackIsFetched)
{
    Preparation p;
    auto first = p.make();
    p.prepare(*first);
    // Only this folder goes; import and organize are still in place and must not be asked for
    // again.
    fs::remove_all(p.root() / "Export");
    // Empties the journal, so that what follows counts the second run alone.
    p.backend.admin("DELETE", "/requests");
    auto second = p.make();
    const auto states = p.prepare(*second);
    EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
    const nlohmann::json journal = p.backend.admin("GET", "/requests");
    const auto& requests = journal["requests"];
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], bucketPath + demopacks::packObjectPaths()[2]);
    EXPECT_TRUE(second->inventory().exportSession.has_value());
}

TEST(DemoMaterials, WithoutNetworkTheAudioStillArrivesAndNoSessionIsOffered)
{
    Preparation p;
    p.backend.refuseConnections();
    auto materials = p.make();
    const auto states = p.prepare(*materials);
    // The flag is true here, where no pack could be fetched. In the tests where at least one pack
    // arrives it is false, even if others failed.
    EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(true));
    EXPECT_EQ(materials->inventory().importAudio.size(), 10u);
    // The two settings blocks have no item of their own to fall back on either, so they are
    // checked with the rest.
    for (const char* block : {"import", "organize", "export", "import-settings", "export-settings"}) {
        EXPECT_FALSE(materials->itemURL(block).has_value()) << block;
    }
}

TEST(DemoMaterials, ARefusedPackFailsAloneAndTheBlocksFallBack)
{
    Preparation p;
    fs::remove(p.storage.bucket() / demopacks::packObjectPaths()[0]); // 404
    // The 503 is given for one request only. Organize still ends without a session, so a refused
    // pack is not asked for again in the same run.
    p.backend.failNext(503, 1, bucketPath + demopacks::packObjectPaths()[1]);
    auto materials = p.make();
    const auto states = p.prepare(*materials);
    EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
    EXPECT_FALSE(materials->inventory().importSession.has_value());
    EXPECT_FALSE(materials->inventory().organizeSession.has_value());
    ASSERT_TRUE(materials->inventory().exportSession.has_value());
    // Import and organize lost their own packs, so both blocks offer the one session that arrived.
    EXPECT_EQ(materials->itemURL("import"), materials->inventory().exportSession);
    EXPECT_EQ(materials->itemURL("organize"), materials->inventory().exportSession);
    EXPECT_TRUE(p.hiddenEntries().empty()) << "a refused body is deleted, nothing is left as an archive";
}

TEST(DemoMaterials, ABodyCutOffOrWithoutEndFailsItsPack)
{
    for (const char* fault : {"truncated", "endless", "endless-chunked"}) {
        SCOPED_TRACE(fault);
        Preparation p;
        // The count of 1 is used up by the first storage request, the import pack's; the other two
        // are served whole and have to arrive.
        p.backend.admin("POST", "/storage", {{"body", fault}, {"count", 1}});
        auto materials = p.make();
        const auto states = p.prepare(*materials);
        EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
        EXPECT_FALSE(materials->inventory().importSession.has_value());
        EXPECT_TRUE(materials->inventory().organizeSession.has_value());
        EXPECT_TRUE(materials->inventory().exportSession.has_value());
        EXPECT_TRUE(p.hiddenEntries().empty()) << "nothing of the failed pack is left";
    }
}

TEST(DemoMaterials, AnAnswerWithoutEndIsTakenFromTheNetworkNoFurtherThanTheCap)
{
    // The reply holds little unread, so the sender waits on the file being written: past the cap
    // it can have filled no more than the sockets' buffers (32 MiB at most here) and Qt's. A cap
    // far above the program's makes a reader that runs ahead show.
    constexpr std::uint64_t cap = std::uint64_t{256} << 20;
    // Leaves 16 MiB beyond the 32 for the sockets, so at most 304 MiB may have been sent for a cap
    // of 256.
    constexpr std::uint64_t slack = std::uint64_t{48} << 20;
    for (const char* fault : {"endless", "endless-chunked"}) {
        SCOPED_TRACE(fault);
        Preparation p;
        NetworkDemoPackFetcher::Limits limits;
        limits.maxBytes = cap;
        // A fetcher of its own with the raised cap; the one in Preparation keeps the program's
        // limits.
        NetworkDemoPackFetcher fetcher(p.network, limits, p.time);
        p.backend.admin("POST", "/storage", {{"body", fault}, {"count", 1}});
        const fs::path into = fs::path(p.scratch.path().toStdString()) / "pack.download";
        const DemoPackDownload got = quenda::test::runTask(fetcher.fetch(p.packURL(0), into), std::chrono::seconds(60));
        EXPECT_FALSE(got.complete);
        EXPECT_EQ(got.error, "the pack is larger than allowed");
        // A failed fetch leaves its partial file for the caller to delete, and even that never
        // holds more than the cap.
        EXPECT_LE(fs::file_size(into), cap);
        const std::uint64_t sent = p.backend.admin("GET", "/storage")["streamed_bytes"];
        // Shows that the cap was really reached: a transfer that broke off early would pass the
        // upper bound without proving anything.
        EXPECT_GT(sent, cap);
        EXPECT_LE(sent, cap + slack);
    }
}

TEST(DemoMaterials, APackThatDripsGivesWayToTheNextWhenItsTimeIsUp)
{
    // GIVEN the import pack dripping a byte every 20 s, never quiet long enough for the idle bound
    Preparation p;
    p.backend.admin("POST", "/storage", {{"body", "drip"}, {"seconds", 20}, {"count", 1}});
    QEventLoop firstByte;
    bool dripping = false;
    bool watched = false;
    p.network.onReply = [&](QNetworkReply* reply) {
        // Only the first reply is watched, which is the import pack's. Later replies would
        // otherwise connect to the loop as well.
        if (!std::exchange(watched, true)) {
            // Not downloadProgress, which Qt throttles and may hold back until a later byte.
            QObject::connect(reply, &QNetworkReply::readyRead, &firstByte, [&] {
                dripping = true;
                firstByte.quit();
            });
        }
    };
    auto materials = p.make();
    std::vector<DemoMaterials::State> states;
    QObject::connect(materials.get(), &DemoMaterials::stateChanged, materials.get(),
                     [&] { states.push_back(materials->state()); });
    materials->prepareIfNeeded();
    sk::TaskHandle<void> task = materials->downloadTask();
    QTimer::singleShot(std::chrono::seconds(20), &firstByte, &QEventLoop::quit); // against a hang only
    // Quitting a loop that is not running has no effect, so a byte already seen must keep it from
    // being entered, or it would wait for the guard.
    if (!dripping) {
        firstByte.exec();
    }
    ASSERT_TRUE(dripping) << "the drip's first byte arrived";

    // WHEN its download has run for just under its bound, it still holds the others back
    ASSERT_TRUE(p.time.waitForPendingSleeps(1));
    // One millisecond short of the bound, then that last one below: together they place the
    // timeout exactly, neither early nor late.
    p.time.advance(p.fetchLimits.overallTimeout - std::chrono::milliseconds(1));
    EXPECT_EQ(materials->state(), DemoMaterials::State::downloadingAt(0.0));
    EXPECT_FALSE(task.isFinished());

    // THEN at the bound it fails alone and the other two packs arrive
    p.time.advance(std::chrono::milliseconds(1));
    // From here the other two packs come over real sockets, so the wait is in real time again.
    quenda::test::runTask(task.value(), std::chrono::seconds(60));
    EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
    EXPECT_FALSE(materials->inventory().importSession.has_value());
    EXPECT_TRUE(materials->inventory().organizeSession.has_value());
    EXPECT_TRUE(materials->inventory().exportSession.has_value());
    EXPECT_TRUE(p.hiddenEntries().empty());
}

TEST(DemoMaterials, AnArchiveThatExpandsFarPastAnyPackIsRefusedAndRemoved)
{
    // GIVEN in place of the import pack an archive of a session and 256 MiB of zeros, small enough
    // on the wire to pass the download cap
    Preparation p;
    // 256 << 20 is 268,435,456 bytes once expanded. The first storage request takes this body, so
    // it stands in the import pack's place.
    p.backend.admin("POST", "/storage", {{"body", "oversized"}, {"expanded_bytes", 256 << 20}, {"count", 1}});
    auto materials = p.make();
    const auto states = p.prepare(*materials);
    const std::uint64_t sent = p.backend.admin("GET", "/storage")["streamed_bytes"];
    // Rules out the download cap as the reason: fewer bytes than it allows were sent, so the
    // refusal must come from the expansion.
    EXPECT_LT(sent, p.fetchLimits.maxBytes);
    EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
    EXPECT_FALSE(materials->inventory().importSession.has_value());
    EXPECT_TRUE(materials->inventory().organizeSession.has_value());
    EXPECT_TRUE(materials->inventory().exportSession.has_value());
    EXPECT_TRUE(p.hiddenEntries().empty()) << "the refused archive and its expansion are gone";
}

TEST(DemoMaterials, EveryHostilePackIsRefusedAndNothingIsWrittenOutsideTheRoot)
{
    for (const auto hostility : demopacks::allHostilities()) {
        SCOPED_TRACE(demopacks::nameOf(hostility));
        Preparation p;
        const fs::path pack = fs::path(p.scratch.path().toStdString()) / "hostile.zip";
        demopacks::writeHostilePack(pack, hostility);
        // Has to be in place before the preparation starts. Organize and export keep their good
        // packs, so the run still ends ready.
        p.serveAt(0, pack);
        // What an earlier run placed stays when the new pack is refused.
        fs::create_directories(p.root() / "Import" / "Earlier");
        std::ofstream(p.root() / "Import" / "Earlier" / "notes.txt") << "kept";
        DemoPackLimits limits;
        // Set through make(), so it bounds the expansion and not the download.
        limits.maxBytes = demopacks::largeBytes;
        auto materials = p.make(limits);
        const auto states = p.prepare(*materials);
        EXPECT_EQ(states.back(), DemoMaterials::State::readyWith(false));
        EXPECT_FALSE(materials->inventory().importSession.has_value());
        EXPECT_TRUE(fs::exists(p.root() / "Import" / "Earlier" / "notes.txt"));
        EXPECT_TRUE(p.hiddenEntries().empty()) << "the refused archive and its expansion are gone";
        // Three places a stray entry could reach: an absolute path, the folder above the root, and
        // the root itself.
        EXPECT_FALSE(fs::exists("/tmp/quenda-escaped.txt"));
        EXPECT_FALSE(fs::exists(p.root().parent_path() / "quenda-escaped.txt"));
        EXPECT_FALSE(fs::exists(p.root() / "quenda-escaped.txt"));
    }
}

TEST(DemoMaterials, LeftoversOfAnInterruptedRunAreRemovedWhenAPreparationStarts)
{
    Preparation p;
    fs::create_directories(p.root() / ".unpacking-0-stale" / "Quenda Import");
    std::ofstream(p.root() / ".unpacking-0-stale" / "Quenda Import" / "Demo.ptx") << "{}";
    // Leftovers carry different pack numbers and endings, so the cleaning has to go by the kind of
    // name and not by the pack it is about to fetch.
    fs::create_directories(p.root() / ".download-1-stale");
    std::ofstream(p.root() / "pack-2.zip") << "an archive never expanded";
    std::ofstream(p.root() / "pack-notes.zip") << "not ours";
    auto materials = p.make();
    p.prepare(*materials);
    // This name starts like an archive of a run but has no pack number, so it is left alone. It is
    // listed only because hiddenEntries() goes by the prefix.
    EXPECT_EQ(p.hiddenEntries(), std::vector<std::string>{"pack-notes.zip"});
}

TEST(DemoMaterials, OnlyAPlainSessionInsideTheFolderIsOpened)
{
    Preparation p;
    auto materials = p.make();
    p.prepare(*materials);
    materials->openItem("organize");
    ASSERT_EQ(p.opened.size(), 1u);
    // The opener receives the path with links resolved, so the comparison resolves it too; a
    // temporary folder may itself lie behind a link.
    EXPECT_EQ(p.opened[0], fs::weakly_canonical(*materials->inventory().organizeSession));

    // A link named like a session, in a place the walk finds first, is not handed on.
    const fs::path outside = fs::path(p.scratch.path().toStdString()) / "elsewhere.ptx";
    std::ofstream(outside) << "{}";
    fs::remove_all(p.root() / "Export");
    fs::create_directories(p.root() / "Export");
    fs::create_symlink(outside, p.root() / "Export" / "A.ptx");
    auto again = p.make();
    p.prepare(*again);
    // The link does get into the inventory and is offered as the item. It is openItem() that holds
    // it back, so the check belongs to the moment of opening.
    ASSERT_EQ(again->itemURL("export"), p.root() / "Export" / "A.ptx");
    again->openItem("export");
    // Still the one session opened above: the second call handed nothing on.
    EXPECT_EQ(p.opened.size(), 1u);
}

TEST(DemoMaterials, AddressesOtherThanHttpsOrThisMachineAreRefused)
{
    EXPECT_TRUE(isAllowedDemoPackAddress(QUrl("https://storage.example.com/x.zip")));
    // Plain http is accepted only for this machine, which is what lets these tests use the
    // simulated backend.
    EXPECT_TRUE(isAllowedDemoPackAddress(QUrl("http://127.0.0.1:5000/x.zip")));
    EXPECT_TRUE(isAllowedDemoPackAddress(QUrl("http://localhost/x.zip")));
    EXPECT_FALSE(isAllowedDemoPackAddress(QUrl("http://storage.example.com/x.zip")));
    // Being on this machine does not help another scheme.
    EXPECT_FALSE(isAllowedDemoPackAddress(QUrl("ftp://127.0.0.1/x.zip")));
    EXPECT_FALSE(isAllowedDemoPackAddress(QUrl("file:///tmp/x.zip")));
    // This base has no slash at its end, while the one used by make() has; both must give a
    // well-formed address.
    const auto urls = DemoMaterials::packURLs(QStringLiteral("https://example.com/storage/v1/object/public/onboarding"));
    ASSERT_TRUE(urls[2].has_value());
    EXPECT_EQ(urls[2]->toString().toStdString(),
              "https://example.com/storage/v1/object/public/onboarding/material/onboarding/quenda/Quenda_Export.zip");
    // Without a base address there is no pack address at all, rather than a relative one.
    EXPECT_FALSE(DemoMaterials::packURLs(QString())[0].has_value());
}

TEST(DemoMaterials, APackLargerThanTheCapIsRefusedByItsDeclaredLength)
{
    Storage storage;
    backendsim::test::BackendSimProcess backend(
        QStringList{QStringLiteral("--storage"), QString::fromStdString(storage.root().string())});
    QTemporaryDir scratch;
    QNetworkAccessManager network;
    sk::VirtualTime time;
    NetworkDemoPackFetcher::Limits limits;
    // Well below the size of the import pack, so the limit applies as soon as the length is known.
    limits.maxBytes = 1000;
    NetworkDemoPackFetcher fetcher(network, limits, time);
    const QUrl url(QString::fromStdString(backend.baseUrl() + bucketPath + demopacks::packObjectPaths()[0]));
    const fs::path into = fs::path(scratch.path().toStdString()) / "pack.download";
    const DemoPackDownload got = quenda::test::runTask(fetcher.fetch(url, into));
    EXPECT_FALSE(got.complete);
    // The server did answer, but a download given up for its size reports the error and no status.
    EXPECT_FALSE(got.status.has_value());
    EXPECT_EQ(got.error, "the pack is larger than allowed");
    EXPECT_LE(fs::file_size(into), 1000u);

    // The address is refused for its scheme, so this needs no connection to that host.
    const DemoPackDownload refused = quenda::test::runTask(
        fetcher.fetch(QUrl(QStringLiteral("http://example.com/pack.zip")), into));
    EXPECT_FALSE(refused.complete);
    EXPECT_EQ(refused.error, "not an https address");
}
