// The session store on the Secret Service. Run through with-keyring.sh, which gives each test a
// private D-Bus session with an unlocked keyring (or, for the tests named WithoutSecretService, a
// bus that nothing answers).
#include <Quenda2/account/SupabaseQueries.h>
#include <Quenda2/account/backend/AuthWire.h>
#include <Quenda2/account/backend/KeychainSessionStorage.h>
#include <Quenda2/account/backend/SupabaseClient.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>

namespace quenda::test {
namespace {

using backend::KeychainSessionStorage;

// For the stores tested directly. The tests that go through SupabaseQueries write to
// SupabaseClient's default service instead, where it looks for its login.
const QString keychainTestService = QStringLiteral("com.velto.Quenda2.tests.keychain");

// A stored session as the client writes it, valid for another hour.
QByteArray storedSessionValidForAnHour()
{
    // Counted from the current time, because a fixed expiry would pass one day and the offline
    // restores could no longer count on a valid session. With now at 1000, expires_at is 4600, in
    // step with expires_in.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The user id runs across two literals that join without a gap. It is in lower case here,
    // while the restore tests expect the session's userId in upper case.
    const std::string json = R"({"access_token":"header.payload.signature","token_type":"bearer","expires_in":3600,)"
                             R"("expires_at":)"
                             + std::to_string(now + 3600)
                             + R"(,"refresh_token":"rt-kept-in-the-keyring","user":{"id":"0b1e7d5c-3f2a-4c55-9e11-)"
                               R"(2b7f6a8d9c01","email":"ana@example.com","created_at":"2026-08-20T10:00:00Z"}})";
    return QByteArray::fromStdString(json);
}

TEST(KeychainSessionStorageTests, itemsOutliveTheStoreObjectOnTheSecretService)
{
    {
        KeychainSessionStorage storage(keychainTestService);
        // The two control bytes at the end show that data comes back byte for byte and is not
        // treated as printable text.
        runTask(storage.write(QStringLiteral("item"), "secret bytes\x01\x02"));
        EXPECT_EQ(runTask(storage.read(QStringLiteral("item"))), QByteArray("secret bytes\x01\x02"));
        EXPECT_FALSE(storage.isMemoryOnly());
        EXPECT_TRUE(storage.persistenceNotice().isEmpty());
    }
    KeychainSessionStorage later(keychainTestService);
    EXPECT_EQ(runTask(later.read(QStringLiteral("item"))), QByteArray("secret bytes\x01\x02"));
    runTask(later.remove(QStringLiteral("item")));
    // Removing an item that is already gone must succeed quietly: an exception would come out of
    // runTask and fail the test.
    runTask(later.remove(QStringLiteral("item")));
    EXPECT_EQ(runTask(later.read(QStringLiteral("item"))), std::nullopt);
    EXPECT_FALSE(later.isMemoryOnly());
}

// The launch reads the stored sign-in while other stores write theirs: every call started at
// once, on two services and two keys, gets its own item back and no other call's.
TEST(KeychainSessionStorageTests, callsStartedAtOnceOnSeveralStoresEachGetTheirOwnAnswer)
{
    KeychainSessionStorage first(keychainTestService);
    KeychainSessionStorage second(keychainTestService + QStringLiteral(".second"));
    struct Item {
        KeychainSessionStorage* store;
        QString key;
        QByteArray data;
    };
    // The same two keys are used on both services and all four values differ, so an answer that
    // went to the wrong store or the wrong key shows up as wrong data.
    const std::vector<Item> items{
        {&first, QStringLiteral("session"), "first session"},
        {&first, QStringLiteral("session-recovery"), "first recovery"},
        {&second, QStringLiteral("session"), "second session"},
        {&second, QStringLiteral("session-recovery"), "second recovery"},
    };
    std::vector<QCoro::Task<void>> writes;
    // A QCoro task starts running when it is called, so all four writes are under way before the
    // first one is waited for. Waiting inside this loop would make them run one after another.
    for (const Item& item : items) {
        writes.push_back(item.store->write(item.key, item.data));
    }
    for (auto& write : writes) {
        runTask(std::move(write));
    }

    std::vector<QCoro::Task<std::optional<QByteArray>>> reads;
    for (const Item& item : items) {
        reads.push_back(item.store->read(item.key));
    }
    // A key with no item, read amid the others, must get no value rather than a neighbour's. It
    // goes last so that reads 0 to 3 still line up with the items; the loop below therefore stops
    // at items.size(), not reads.size().
    reads.push_back(first.read(QStringLiteral("never written")));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(runTask(std::move(reads[i])), items[i].data) << items[i].key.toStdString();
    }
    EXPECT_EQ(runTask(std::move(reads.back())), std::nullopt);
    EXPECT_FALSE(first.isMemoryOnly());
    EXPECT_FALSE(second.isMemoryOnly());

    for (const Item& item : items) {
        runTask(item.store->remove(item.key));
    }
}

// The keyring answers calls in the order they were made, so the read ahead sees the item as it
// was before the other store's write.
TEST(KeychainSessionStorageTests, readsAheadAnswerTheStoresReadsUntilDroppedOrWritten)
{
    KeychainSessionStorage store(keychainTestService);
    // A second store on the same service changes the item behind the first one's back, as another
    // process would.
    KeychainSessionStorage otherProgram(keychainTestService);
    runTask(store.write(QStringLiteral("session"), "as read ahead"));

    // Only started here, not waited for; the other store's write is made after it.
    store.readAhead({QStringLiteral("session"), QStringLiteral("absent")});
    runTask(otherProgram.write(QStringLiteral("session"), "written since"));

    EXPECT_EQ(runTask(store.read(QStringLiteral("session"))), QByteArray("as read ahead"));
    // Read twice because an answer read ahead is not used up by the first read.
    EXPECT_EQ(runTask(store.read(QStringLiteral("session"))), QByteArray("as read ahead"));
    EXPECT_EQ(runTask(store.read(QStringLiteral("absent"))), std::nullopt);
    store.dropReadAhead();
    EXPECT_EQ(runTask(store.read(QStringLiteral("session"))), QByteArray("written since"));

    // The keyring now holds "written since". If the store's own write did not replace the answer
    // read ahead, the next read would return that older value.
    store.readAhead({QStringLiteral("session")});
    runTask(store.write(QStringLiteral("session"), "written by the store itself"));
    EXPECT_EQ(runTask(store.read(QStringLiteral("session"))), QByteArray("written by the store itself"));
    // The same for a removal: an answer left in place would bring back "written by the store
    // itself" after the item is gone.
    store.readAhead({QStringLiteral("session")});
    runTask(store.remove(QStringLiteral("session")));
    EXPECT_EQ(runTask(store.read(QStringLiteral("session"))), std::nullopt);
    EXPECT_FALSE(store.isMemoryOnly());
}

TEST(KeychainSessionStorageTests, aRestorePreparedAheadRestoresTheStoredLoginAndLeavesNoReadAheadBehind)
{
    const QString address = QStringLiteral("http://127.0.0.1:9"); // nothing listens: offline
    const QString key = QString::fromLatin1(SupabaseQueries::storageKey);
    KeychainSessionStorage otherProgram(backend::SupabaseClient::defaultKeychainService);
    runTask(otherProgram.write(key, storedSessionValidForAnHour()));
    SupabaseQueries::Environment environment = SupabaseQueries::Environment::standard();
    // The lambda holds address by reference, so address has to outlive the environment and the
    // queries that call it. Every name other than SUPABASE_URL gets the same placeholder key.
    environment.requiredValue = [&](const std::string& name) {
        return name == "SUPABASE_URL" ? address.toStdString() : std::string("anon-key");
    };
    SupabaseQueries queries(environment);

    queries.prepareRestore();
    const SessionRestore restore = runTask(queries.restoreSession());

    // Asserted rather than expected, since the next line uses the session, which is there to be
    // read only after a live restore.
    ASSERT_EQ(restore.kind(), SessionRestore::Case::live);
    EXPECT_EQ(restore.session()->userId, "0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01");
    // Changed through the other store, so an answer still held from prepareRestore would show as
    // the old session in the read below.
    runTask(otherProgram.write(key, "replaced"));
    EXPECT_EQ(runTask(queries.storage().read(key)), QByteArray("replaced"));
}

TEST(KeychainSessionStorageTests, WithoutSecretServiceAReadAheadTurnsTheStoreToMemoryAsAReadDoes)
{
    KeychainSessionStorage storage(keychainTestService);

    storage.readAhead({QStringLiteral("session")});

    // The failed read ahead is not thrown at the reader: the item simply counts as missing. The
    // state is checked only after this read, because readAhead itself is not waited for.
    EXPECT_EQ(runTask(storage.read(QStringLiteral("session"))), std::nullopt);
    EXPECT_TRUE(storage.isMemoryOnly());
    EXPECT_EQ(storage.persistenceNotice(), KeychainSessionStorage::memoryOnlyNotice);
    runTask(storage.write(QStringLiteral("session"), "kept in memory"));
    EXPECT_EQ(runTask(storage.read(QStringLiteral("session"))), QByteArray("kept in memory"));
}

TEST(KeychainSessionStorageTests, aLoginUnderTheDefaultKeyIsAdoptedAndRestoredAtLaunchOffline)
{
    sk::log::ScopedCapture log;
    const QString address = QStringLiteral("http://127.0.0.1:9"); // nothing listens: offline
    {
        // Stored under the key derived from the project's address, not under
        // SupabaseQueries::storageKey. The address must be the one the environment gives below, or
        // the derived keys would differ and nothing would be found to adopt.
        KeychainSessionStorage legacy(backend::SupabaseClient::defaultKeychainService);
        runTask(legacy.write(backend::SupabaseClient::defaultStorageKey(QUrl(address)), storedSessionValidForAnHour()));
    }
    SupabaseQueries::Environment environment = SupabaseQueries::Environment::standard();
    environment.requiredValue = [&](const std::string& key) {
        return key == "SUPABASE_URL" ? address.toStdString() : std::string("anon-key");
    };
    SupabaseQueries queries(environment);

    const SessionRestore restore = runTask(queries.restoreSession());

    ASSERT_EQ(restore.kind(), SessionRestore::Case::live);
    EXPECT_EQ(restore.session()->userId, "0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01");
    EXPECT_EQ(log.lines("com.velto.Quenda2", "network"),
              std::vector<std::string>{"Auth: adopted the login stored under the SDK's default Keychain key"});
    // A fresh store, so the adopted copy is seen to be in the keyring itself and not just in what
    // the queries hold.
    KeychainSessionStorage check(backend::SupabaseClient::defaultKeychainService);
    EXPECT_TRUE(runTask(check.read(QString::fromLatin1(SupabaseQueries::storageKey))));
    EXPECT_TRUE(runTask(check.read(backend::SupabaseClient::defaultStorageKey(QUrl(address))))) << "left in place";
}

TEST(KeychainSessionStorageTests, WithoutSecretServiceTheSignInIsKeptInMemoryForTheRunOnly)
{
    sk::log::ScopedCapture log;
    KeychainSessionStorage storage(keychainTestService);
    int noticeChanges = 0;
    // Connected before the write, because that first failed call is what turns the store to memory
    // and raises the signal. The count must end at one.
    QObject::connect(&storage, &backend::SessionStorage::persistenceNoticeChanged, [&] { ++noticeChanges; });

    runTask(storage.write(QStringLiteral("session"), "refresh-token-that-must-not-reach-the-disk"));

    EXPECT_TRUE(storage.isMemoryOnly());
    EXPECT_EQ(storage.persistenceNotice(), KeychainSessionStorage::memoryOnlyNotice);
    EXPECT_EQ(noticeChanges, 1);
    EXPECT_EQ(runTask(storage.read(QStringLiteral("session"))),
              QByteArray("refresh-token-that-must-not-reach-the-disk"));
    const auto lines = log.lines("com.velto.Quenda2", "network");
    // Stops the test here if there is no line, as lines[0] is used next.
    ASSERT_EQ(lines.size(), 1u);
    // The reason in the brackets comes from the system and may vary, so only the text on either
    // side of it is compared.
    EXPECT_TRUE(lines[0].starts_with("Auth: no Secret Service keeps the sign-in ("));
    EXPECT_TRUE(lines[0].ends_with(") — it is kept in memory for this run only"));
    EXPECT_EQ(lines[0].find("refresh-token"), std::string::npos);

    // What is kept in memory belongs to one store object, so a new store stands in for the next
    // run and finds nothing.
    KeychainSessionStorage nextRun(keychainTestService);
    EXPECT_EQ(runTask(nextRun.read(QStringLiteral("session"))), std::nullopt);
    // Nothing was written in the clear anywhere under the home folder.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened ends the test, since skipping it would leave its content
        // unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("refresh-token-that-must-not-reach-the-disk"))
            << file.fileName().toStdString();
    }
}

TEST(KeychainSessionStorageTests, WithoutSecretServiceARemovalFailsAndTheItemIsGoneForThisRun)
{
    sk::log::ScopedCapture log;
    KeychainSessionStorage storage(keychainTestService);
    // This write already finds no service, so the item exists only in the store's memory when the
    // removal is asked for.
    runTask(storage.write(QStringLiteral("session"), "kept in memory"));

    // The caller learns that the keyring could not carry out the removal, yet the copy in memory
    // goes all the same, as the next read shows.
    EXPECT_THROW(runTask(storage.remove(QStringLiteral("session"))), backend::SessionStorageError);
    EXPECT_EQ(runTask(storage.read(QStringLiteral("session"))), std::nullopt);
}

} // namespace
} // namespace quenda::test
