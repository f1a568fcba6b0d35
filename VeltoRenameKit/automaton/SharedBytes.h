#pragma once

// A read-only byte buffer shared by everything that views it: bytes held in memory, or a file
// mapped into memory. A mapped file stays mapped while any holder of the buffer lives, so a
// knowledge base and its automaton can search the cache image in place.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vrk {

class SharedBytes {
public:
    static std::shared_ptr<const SharedBytes> owning(std::vector<std::uint8_t> bytes);
    // The whole file, mapped where the system allows it and read into memory otherwise; nothing
    // when the file cannot be opened or read.
    static std::shared_ptr<const SharedBytes> mapFile(const std::filesystem::path& file);

    ~SharedBytes();
    SharedBytes(const SharedBytes&) = delete;
    SharedBytes& operator=(const SharedBytes&) = delete;

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    bool isMapped() const;

private:
    struct Mapping;
    SharedBytes() = default;

    std::vector<std::uint8_t> owned_;
    std::unique_ptr<Mapping> mapping_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace vrk
