// A downloaded demo pack as the onboarding expands it: any bytes, written to a file and expanded
// into a fresh folder under small budgets. A refusal is an answer; a crash, a hang or a file
// outside the folder is a finding.

#include "FuzzSupport.h"

#include <Quenda2/onboarding/DemoPackArchive.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    // One folder for the whole run, removed when the run ends: each run used to leave its folder
    // behind in the temporary folder.
    struct Scratch {
        fs::path path;
        Scratch()
        {
            std::string pattern = (fs::temp_directory_path() / "quenda-demo-pack-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::abort();
            }
            path = pattern;
        }
        ~Scratch()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Scratch scratchFolder;
    const fs::path& scratch = scratchFolder.path;
    const fs::path archive = scratch / "pack.zip";
    const fs::path out = scratch / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    {
        std::ofstream file(archive, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quenda::onboarding::DemoPackLimits limits;
    limits.maxBytes = 8u << 20;
    limits.maxEntries = 256;
    try {
        quenda::onboarding::expandDemoPack(archive, out, limits);
    } catch (const quenda::onboarding::DemoPackError&) {
    }
    for (const auto& entry : fs::directory_iterator(scratch)) {
        const std::string name = entry.path().filename().string();
        if (name != "pack.zip" && name != "out") {
            throw std::logic_error("the expansion wrote outside its folder: " + name);
        }
    }
    fs::remove_all(out);
    return 0;
}
