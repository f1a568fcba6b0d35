// quenda-demo-packs BUCKET_FOLDER [--hostile]
// Writes the onboarding's three demo packs under BUCKET_FOLDER at their object paths (what
// backendsim --storage serves from BUCKET_FOLDER's parent), and with --hostile the packs a careful
// reader refuses, as hostile/<name>.zip.
#include "DemoPackWriter.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: quenda-demo-packs BUCKET_FOLDER [--hostile]\n");
        return argc < 2 ? 2 : 0;
    }
    try {
        const std::filesystem::path bucket = argv[1];
        demopacks::writeDemoPacks(bucket);
        if (argc > 2 && std::string(argv[2]) == "--hostile") {
            for (const auto hostility : demopacks::allHostilities()) {
                demopacks::writeHostilePack(bucket / "hostile" / (demopacks::nameOf(hostility) + ".zip"), hostility);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quenda-demo-packs: %s\n", error.what());
        return 1;
    }
    return 0;
}
