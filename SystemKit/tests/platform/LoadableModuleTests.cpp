// The modules a program opens on first use: found on its run path, opened once, and a missing
// module or entry reported by name instead of ending the process.

#include <SystemKit/audio/internal/Decoder.h>
#include <SystemKit/platform/LoadableModule.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using sk::platform::ModuleLoadError;
using sk::platform::moduleEntry;

TEST(LoadableModule, TheDecodingModuleIsFoundOnTheRunPathAndOpenedOnce)
{
    void* first = moduleEntry(sk::audio::internal::ffmpegModuleName, sk::audio::internal::ffmpegModuleEntry);
    void* again = moduleEntry(sk::audio::internal::ffmpegModuleName, sk::audio::internal::ffmpegModuleEntry);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    // Opened locally: its entry is not in the program's global scope.
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, sk::audio::internal::ffmpegModuleEntry), nullptr);
}

TEST(LoadableModule, AMissingModuleOrEntryIsAnErrorNamingIt)
{
    struct Case {
        const char* module;
        const char* entry;
        const char* named;
    };
    const Case cases[] = {
        {"libquenda-no-such-module.so", "anything", "libquenda-no-such-module.so"},
        {sk::audio::internal::ffmpegModuleName, "noSuchEntry", "noSuchEntry"},
    };
    for (const Case& c : cases) {
        try {
            moduleEntry(c.module, c.entry);
            ADD_FAILURE() << c.module << " " << c.entry << " was found";
        } catch (const ModuleLoadError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

} // namespace
