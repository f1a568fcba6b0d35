#pragma once

// Where the benchmarks find the inference tests' models: the ten-logit test model under the build
// root's test-models folder, written with the tests' own script when the tests have not written it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace bench {

// The build root: the first folder above the executable that holds a CMakeCache.txt.
inline std::filesystem::path buildRoot()
{
    namespace fs = std::filesystem;
    for (fs::path folder = fs::read_symlink("/proc/self/exe").parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (fs::exists(folder / "CMakeCache.txt")) {
            return folder;
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return {};
}

// The ten-logit test model, written first when the tests have not written it yet; empty when it
// cannot be had.
inline std::filesystem::path tenLogitModel()
{
    namespace fs = std::filesystem;
    const fs::path root = buildRoot();
    if (root.empty()) {
        return {};
    }
    const fs::path model = root / "test-models" / "logits10.onnx";
    if (!fs::exists(model)) {
        const fs::path script =
            (fs::read_symlink("/proc/self/exe").parent_path() / QUENDA_BENCH_MODEL_SCRIPT).lexically_normal();
        QProcess::execute("/usr/bin/python3", {QString::fromStdString(script.string()),
                                               QString::fromStdString(model.parent_path().string())});
    }
    return fs::exists(model) ? model : fs::path();
}

} // namespace bench
