#include <SystemKit/platform/LoadableModule.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sk::platform {
namespace {

// The folders the loader searches for the program's own libraries, in its order. Looked up
// here rather than left to dlopen, which searches the run path of whoever calls it, and a shim
// that wraps dlopen (a sanitizer's runtime) calls it from a library of its own.
std::vector<std::string> programSearchPath()
{
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (program == nullptr || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) {
        return folders;
    }
    const std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size.dls_size), &std::free);
    auto* info = static_cast<Dl_serinfo*>(buffer.get());
    if (info == nullptr || ::dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0
        || ::dlinfo(program, RTLD_DI_SERINFO, info) != 0) {
        return folders;
    }
    for (unsigned int i = 0; i < info->dls_cnt; ++i) {
        folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    return folders;
}

void* openModule(const char* module)
{
    for (const std::string& folder : programSearchPath()) {
        const std::string path = folder + "/" + module;
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // Local: the module's libraries join no other object's lookups.
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return handle;
        }
        const char* reason = ::dlerror();
        throw ModuleLoadError(std::string("The module ") + module + " could not be loaded: "
                              + (reason != nullptr ? reason : "unknown reason"));
    }
    throw ModuleLoadError(std::string("The module ") + module + " could not be loaded: it is on none of the "
                          "program's library paths.");
}

} // namespace

void* moduleEntry(const char* module, const char* entry)
{
    static std::mutex mutex;
    static std::map<std::string, void*, std::less<>> handles;
    const std::lock_guard lock(mutex);
    auto found = handles.find(module);
    if (found == handles.end()) {
        found = handles.emplace(module, openModule(module)).first;
    }
    ::dlerror();
    void* address = ::dlsym(found->second, entry);
    if (address == nullptr) {
        const char* reason = ::dlerror();
        throw ModuleLoadError(std::string("The module ") + module + " has no " + entry + ": "
                              + (reason != nullptr ? reason : "unknown reason"));
    }
    return address;
}

} // namespace sk::platform
