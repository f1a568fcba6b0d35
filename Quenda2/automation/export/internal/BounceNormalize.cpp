#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/export/AudioNormalizer.h>

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/errors/Describe.h>

#include <exception>

// The export's level correction of one bounced file, after it reached its final folder and before
// it is imported back into the session.
namespace quenda {

using sk::log::priv;

namespace {

// The normaliser's failure as the automation words it: its own errors as they are, any other as
// the file that could not be normalised and why.
CoreError normalizingError(const std::exception_ptr& failure, const std::filesystem::path& file)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CoreError& error) {
        return error;
    } catch (...) {
        return CoreError::automationFailed("AudioNormalizer '" + file.filename().string()
                                           + "': " + sk::describe(failure));
    }
}

} // namespace

QCoro::Task<std::optional<std::string>> ProToolsExport::normalizeBouncedFile(std::filesystem::path folder,
                                                                             std::string fileName,
                                                                             FormatBounceRequest request,
                                                                             Normalize normalize)
{
    if (normalize == Normalize::off) {
        co_return std::nullopt;
    }
    if (request.audioFormat == AudioFormat::mp3) {
        co_return std::nullopt; // a coded file is never rewritten
    }
    const std::filesystem::path file = folder / (fileName + "." + std::string(fileExtension(request.audioFormat)));
    // On: to full scale, up or down. Overload: only a file above full scale comes down.
    const bool allowBoost = normalize == Normalize::on;

    // Measuring and rewriting take a while: the main thread stays free meanwhile.
    std::exception_ptr failure;
    try {
        sk::Actor worker("export normalize", sk::Actor::Priority::normal, sk::Actor::Pacing::workInProgress);
        auto normalizing =
            worker.run([file, allowBoost] { AudioNormalizer::normalize(file, allowBoost, NormalizeMode::peak, 0.0F); });
        co_await std::move(normalizing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return std::nullopt;
    }
    const std::string description = normalizingError(failure, file).description();
    automationLogger().error("export normalize failed for '", priv(fileName), "': ", priv(description));
    co_return description;
}

} // namespace quenda
