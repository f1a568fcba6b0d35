// Runs every file of the given files and folders (folders recursively, in name order) through
// the target once, without a fuzzing engine: the seed corpus stays a plain test that any
// compiler builds. A finding crashes the run as it would under the engine.

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> seedFiles(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        if (fs::is_directory(given)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(given)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(given)) {
            files.push_back(given);
        } else {
            std::fprintf(stderr, "no seed file or folder at %s\n", given.c_str());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<fs::path> files = seedFiles(argc, argv);
    for (const fs::path& file : files) {
        // A copy of exactly the file's size, so that the sanitizers see a read past its end.
        const std::vector<std::uint8_t> bytes = contentsOf(file);
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::printf("%zu seed files ran\n", files.size());
    // No seeds at all means the corpus paths are wrong: the test would prove nothing.
    return files.empty() ? 1 : 0;
}
