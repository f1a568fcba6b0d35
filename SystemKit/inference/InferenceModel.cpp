/*
 * Loads a model in three steps: the whole file is read into memory, its declarations are parsed
 * from those bytes, and the inference module is opened to build the runtime object from the same
 * bytes. Because parsing comes first, a file that is no ONNX model is refused without opening the
 * module. A failed read leaves as filesystem_error with the errno value, a refused file or a
 * module that does not load as InferenceError.
 */
#include <SystemKit/inference/InferenceModel.h>

#include <SystemKit/inference/internal/OnnxDeclarations.h>
#include <SystemKit/inference/internal/OpenCVInferenceModel.h>
#include <SystemKit/platform/LoadableModule.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace sk::inference {

namespace fs = std::filesystem;

const char* const internal::inferenceModuleName = SYSTEMKIT_INFERENCE_MODULE_FILE;
const char* const internal::inferenceModuleEntry = SYSTEMKIT_INFERENCE_MODULE_ENTRY;

namespace {

[[noreturn]] void throwSystemError(const fs::path& file, int error)
{
    throw fs::filesystem_error("The model file could not be read", file,
                               std::error_code(error, std::generic_category()));
}

// The whole file. O_NONBLOCK keeps the open from waiting on a FIFO that is no model at all.
std::string readModelFile(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        throwSystemError(file, errno);
    }
    // Closes the descriptor on every way out, throws included. The errno value is passed to
    // throwSystemError by value before unwinding, so close() cannot overwrite it.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        throwSystemError(file, errno);
    }
    // Tested on the open descriptor, so the file checked is the one read below. A FIFO that the
    // non-blocking open let through ends here with EINVAL, a directory with EISDIR.
    if (!S_ISREG(status.st_mode)) {
        throwSystemError(file, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    std::string bytes;
    // The size only saves reallocations; the loop reads until read() gives 0, so a file whose
    // length changes meanwhile is still read to its end.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwSystemError(file, errno);
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace

const std::vector<float>* Prediction::output(const std::string& name) const
{
    const auto found = outputs.find(name);
    // The pointer leads into the map, so it is valid only while this Prediction keeps that entry.
    return found == outputs.end() ? nullptr : &found->second;
}

std::shared_ptr<InferenceModel> InferenceModel::load(const fs::path& file)
{
    const std::string bytes = readModelFile(file);
    std::optional<internal::OnnxDeclarations> declarations = internal::readOnnxDeclarations(bytes);
    if (!declarations) {
        throw InferenceError("InferenceModel: the model file '" + file.string()
                             + "' cannot be loaded: it is not an ONNX model.");
    }
    internal::InferenceModuleEntry open = nullptr;
    try {
        open = reinterpret_cast<internal::InferenceModuleEntry>(
            platform::moduleEntry(internal::inferenceModuleName, internal::inferenceModuleEntry));
    } catch (const platform::ModuleLoadError& error) {
        throw InferenceError("InferenceModel: the model file '" + file.string() + "' cannot be loaded: "
                             + error.what());
    }
    // The entry returns an owning raw pointer, which the shared_ptr takes over at once. It is lent
    // `bytes` for the call only.
    return std::shared_ptr<InferenceModel>(open(file, bytes, std::move(*declarations)));
}

} // namespace sk::inference
