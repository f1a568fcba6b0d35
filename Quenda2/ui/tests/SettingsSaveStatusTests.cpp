/*
 * Checks how a failed settings write is put into words and how that message comes and goes. The
 * first test maps error codes straight to sentences. The second runs a real UserDefaults store
 * whose write function can be told to refuse, so an edit fails, the status reports it, and trying
 * again after the error is cleared writes the edit to disk.
 */
#include <Quenda2/ui/SettingsSaveStatus.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <system_error>

namespace {

using quenda::ui::SettingsSaveStatus;

// A settings file on a disk that refuses writes with `error` while it is set.
struct RefusingDisk {
    QTemporaryDir folder;
    sk::VirtualTime time;
    // Read again at each write, so a test can break and repair the disk while the store stays
    // open.
    std::error_code error;
    // Must stay the last member: it uses the folder and the time, and its write function reads
    // error through this. Being last, it is built after them and destroyed before them.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::open(
        "com.example.status", folder.path(),
        {.sleeper = &time, .writeFile = [this](const QString& path, std::span<const std::uint8_t> bytes) {
             // While an error is set the bytes are dropped and the error is returned; otherwise
             // the store's own write function does the work.
             return error ? error : sk::UserDefaults::writeFilePrivately(path, bytes);
         }});
};

TEST(SettingsSaveStatus, EachKindOfFailureIsToldInItsOwnWords)
{
    const struct {
        std::error_code code;
        const char* description;
        const char* message;
    } cases[] = {
        {std::make_error_code(std::errc::no_space_on_device), "No space left on device",
         "Your settings can’t be saved because the disk is full. Your changes are kept while the app is open and "
         "saved as soon as there is room."},
        {{EDQUOT, std::generic_category()}, "Disk quota exceeded",
         "Your settings can’t be saved because the disk is full. Your changes are kept while the app is open and "
         "saved as soon as there is room."},
        {std::make_error_code(std::errc::permission_denied), "Permission denied",
         "Your settings can’t be saved because their folder can’t be written to. Your changes are kept while the "
         "app is open and saved as soon as it can be."},
        {std::make_error_code(std::errc::read_only_file_system), "Read-only file system",
         "Your settings can’t be saved because their folder can’t be written to. Your changes are kept while the "
         "app is open and saved as soon as it can be."},
        {std::make_error_code(std::errc::io_error), "Input/output error",
         "Your settings can’t be saved (Input/output error). Your changes are kept while the app is open and saved "
         "as soon as that works again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The description reaches the user only for an error without a sentence of its own, here
        // the input/output error.
        EXPECT_EQ(SettingsSaveStatus::messageFor({c.code, QString::fromUtf8(c.description)}),
                  QString::fromUtf8(c.message));
    }
}

TEST(SettingsSaveStatus, TheSentenceShowsWhileWritesFailAndGoesWhenTryingAgainSucceeds)
{
    // GIVEN the status of a store whose disk is full
    RefusingDisk disk;
    SettingsSaveStatus status(disk.defaults.get());
    QSignalSpy changes(&status, &SettingsSaveStatus::changed);
    EXPECT_FALSE(status.isFailing());
    EXPECT_TRUE(status.messages().isEmpty());
    // Set only after the status exists, so the checks above see a healthy store and the edit below
    // causes the first failure.
    disk.error = std::make_error_code(std::errc::no_space_on_device);

    // WHEN an edit is refused
    disk.defaults->setString("edited", "yes");

    // THEN the status tells it, as one banner line
    EXPECT_TRUE(status.isFailing());
    EXPECT_EQ(status.messages(), QStringList{status.message()});
    EXPECT_TRUE(status.message().contains(QStringLiteral("the disk is full")));
    // One refused write is announced once; the recovery below brings the count to two.
    EXPECT_EQ(changes.count(), 1);

    // WHEN room is made and the user tries again
    disk.error = {};
    status.tryAgain();

    // THEN the edit is on disk and the sentence is gone
    EXPECT_FALSE(status.isFailing());
    EXPECT_TRUE(status.message().isEmpty());
    EXPECT_EQ(changes.count(), 2);
    // A second store opened on the same folder has to read the file, so this proves the edit was
    // written and not merely held in the first store's memory.
    EXPECT_EQ(sk::UserDefaults::open("com.example.status", disk.folder.path())->string("edited"), "yes");
}

} // namespace
