// The validating reader of the compiled knowledge-base image. The automaton is searched in
// place without further checks, so everything a search or the matching pipeline relies on is
// checked here: the format's own bounds and, beyond them, the shape of the automaton, so that a
// damaged cache file can neither run a search past the name nor keep it looping.

#include <VeltoRenameKit/cache/CompiledKB.h>

#include <SystemKit/text/Utf8.h>
#include <VeltoRenameKit/cache/internal/ImageLayout.h>

#include <algorithm>
#include <array>
#include <string>

namespace vrk {

namespace img = internal::image;

namespace {

class ImageView {
public:
    explicit ImageView(std::span<const std::uint8_t> bytes) : base_(bytes.data()), size_(bytes.size()) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* at(std::size_t offset) const { return base_ + offset; }
    std::uint32_t u32(std::size_t offset) const { return img::loadU32(base_ + offset); }

    std::uint32_t offset(std::size_t section) const { return u32(img::directoryField + 8 * section); }
    std::uint32_t count(std::size_t section) const { return u32(img::directoryField + 8 * section + 4); }
    // Element k of an i32 section.
    std::int32_t i32(std::size_t section, std::size_t k) const { return img::loadI32(base_ + offset(section) + 4 * k); }

private:
    const std::uint8_t* base_;
    std::size_t size_;
};

// A running-offsets table: starts at 0, never decreases, ends at the data's count.
bool offsetsAreSound(const ImageView& view, std::size_t section, std::size_t lastIndex, std::uint32_t dataCount)
{
    if (view.i32(section, 0) != 0) {
        return false;
    }
    for (std::size_t k = 1; k <= lastIndex; ++k) {
        if (view.i32(section, k) < view.i32(section, k - 1)) {
            return false;
        }
    }
    return static_cast<std::int64_t>(view.i32(section, lastIndex)) == std::int64_t{dataCount};
}

bool valuesBelow(const ImageView& view, std::size_t section, std::int32_t bound)
{
    const std::uint32_t count = view.count(section);
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t value = view.i32(section, k);
        if (value < 0 || value >= bound) {
            return false;
        }
    }
    return true;
}

// A string of the entry records: inside the string table and valid UTF-8.
std::optional<std::string> recordString(const ImageView& view, std::uint32_t offset, std::uint32_t length)
{
    const std::uint32_t tableLength = view.count(img::stringsSection);
    if (length == img::noInstrumentLength || std::uint64_t{offset} + length > tableLength) {
        return std::nullopt;
    }
    const std::uint8_t* start = view.at(view.offset(img::stringsSection) + offset);
    if (!sk::text::isValidUtf8({reinterpret_cast<const char*>(start), length})) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(start), length);
}

// The goto edges form a tree hanging from the root: every other node is reached, through
// exactly one edge. Gives each node's depth, or nothing.
std::optional<std::vector<std::int32_t>> treeDepths(const ImageView& view, std::int32_t nodeCount)
{
    std::vector<std::int32_t> depth(static_cast<std::size_t>(nodeCount), -1);
    std::vector<std::int32_t> queue;
    queue.reserve(static_cast<std::size_t>(nodeCount));
    depth[0] = 0;
    queue.push_back(0);
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const std::int32_t node = queue[cursor];
        for (std::size_t symbol = 0; symbol < static_cast<std::size_t>(alphabetSize); ++symbol) {
            const std::int32_t child =
                view.i32(img::gotoSection, static_cast<std::size_t>(node) * alphabetSize + symbol);
            if (child == 0) {
                continue;
            }
            // A second edge into a node (a node with two parents, or an edge back up the tree).
            if (depth[static_cast<std::size_t>(child)] != -1) {
                return std::nullopt;
            }
            depth[static_cast<std::size_t>(child)] = depth[static_cast<std::size_t>(node)] + 1;
            queue.push_back(child);
        }
    }
    if (queue.size() != static_cast<std::size_t>(nodeCount)) {
        return std::nullopt;
    }
    return depth;
}

// Each failure link leads to a shallower node, so following them always ends at the root; and
// each output is a pattern no longer than the text that reaches its node, and not empty, so a
// match never starts before the name.
bool automatonIsSound(const ImageView& view, std::int32_t nodeCount, const std::vector<int>& patternLengths)
{
    const std::optional<std::vector<std::int32_t>> depth = treeDepths(view, nodeCount);
    if (!depth) {
        return false;
    }
    if (view.i32(img::failSection, 0) != 0) {
        return false;
    }
    for (std::size_t node = 0; node < static_cast<std::size_t>(nodeCount); ++node) {
        const std::int32_t nodeDepth = (*depth)[node];
        if (node != 0 && (*depth)[static_cast<std::size_t>(view.i32(img::failSection, node))] >= nodeDepth) {
            return false;
        }
        const std::int32_t first = view.i32(img::outputOffsetsSection, node);
        const std::int32_t last = view.i32(img::outputOffsetsSection, node + 1);
        for (std::int32_t j = first; j < last; ++j) {
            const int length =
                patternLengths[static_cast<std::size_t>(view.i32(img::outputDataSection, static_cast<std::size_t>(j)))];
            if (length < 1 || length > nodeDepth) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<CompiledKB> CompiledKB::read(std::shared_ptr<const SharedBytes> image,
                                           std::span<const std::uint8_t> digest)
{
    if (!image) {
        return std::nullopt;
    }
    const ImageView view(image->bytes());

    // Header: size, magic, format, length, digest.
    if (view.size() < compiledKBHeaderSize || !std::equal(img::magic.begin(), img::magic.end(), view.at(0))
        || view.u32(img::formatField) != compiledKBFormat) {
        return std::nullopt;
    }
    if (view.u32(img::lengthField) != view.size()) {
        return std::nullopt;
    }
    if (digest.size() != img::digestSize || !std::equal(digest.begin(), digest.end(), view.at(img::digestField))) {
        return std::nullopt;
    }

    // Sections: aligned and inside the image.
    for (std::size_t section = 0; section < img::sectionCount; ++section) {
        const std::uint64_t offset = view.offset(section);
        const std::uint64_t size = std::uint64_t{view.count(section)} * img::elementSize(section);
        if (offset % 4 != 0 || offset + size > view.size()) {
            return std::nullopt;
        }
    }

    // Counts that agree with one another. The image is below 4 GiB, so every count fits an int.
    const std::uint32_t nodeCount = view.count(img::failSection);
    const std::uint32_t patternCount = view.count(img::patternLengthsSection);
    if (nodeCount == 0 || view.count(img::gotoSection) != std::uint64_t{nodeCount} * alphabetSize
        || view.count(img::outputOffsetsSection) != std::uint64_t{nodeCount} + 1) {
        return std::nullopt;
    }
    if (view.count(img::formCategoryCountSection) != patternCount
        || view.count(img::ownerOffsetsSection) != std::uint64_t{patternCount} + 1) {
        return std::nullopt;
    }

    if (!offsetsAreSound(view, img::outputOffsetsSection, nodeCount, view.count(img::outputDataSection))
        || !offsetsAreSound(view, img::ownerOffsetsSection, patternCount, view.count(img::ownerDataSection))) {
        return std::nullopt;
    }
    const auto nodes = static_cast<std::int32_t>(nodeCount);
    const auto patterns = static_cast<std::int32_t>(patternCount);
    if (!valuesBelow(view, img::gotoSection, nodes) || !valuesBelow(view, img::failSection, nodes)
        || !valuesBelow(view, img::outputDataSection, patterns)) {
        return std::nullopt;
    }

    std::vector<int> patternLengths;
    patternLengths.reserve(patternCount);
    for (std::size_t p = 0; p < patternCount; ++p) {
        const std::int32_t length = view.i32(img::patternLengthsSection, p);
        if (length < 0) {
            return std::nullopt;
        }
        patternLengths.push_back(length);
    }

    std::vector<int> formCategoryCount;
    formCategoryCount.reserve(patternCount);
    for (std::size_t p = 0; p < patternCount; ++p) {
        formCategoryCount.push_back(view.i32(img::formCategoryCountSection, p));
    }

    const std::uint32_t entryCount = view.count(img::entriesSection);
    std::vector<std::vector<kb::FormOwner>> patternOwners(patternCount);
    for (std::size_t p = 0; p < patternCount; ++p) {
        const std::int32_t first = view.i32(img::ownerOffsetsSection, p);
        const std::int32_t last = view.i32(img::ownerOffsetsSection, p + 1);
        patternOwners[p].reserve(static_cast<std::size_t>(last - first));
        for (std::int32_t k = first; k < last; ++k) {
            const std::int32_t value = view.i32(img::ownerDataSection, static_cast<std::size_t>(k));
            if (value < 0 || static_cast<std::uint32_t>(value / 2) >= entryCount) {
                return std::nullopt;
            }
            patternOwners[p].push_back({value / 2, (value & 1) != 0});
        }
    }

    std::vector<kb::Entry> entries;
    entries.reserve(entryCount);
    for (std::size_t e = 0; e < entryCount; ++e) {
        const std::size_t record = view.offset(img::entriesSection) + e * img::entryRecordSize;
        const std::uint8_t kind = *view.at(record);
        const std::uint8_t option = *view.at(record + 1);
        if (kind > 2 || (option > 3 && option != img::noOption)) {
            return std::nullopt;
        }
        std::optional<std::string> category = recordString(view, view.u32(record + 4), view.u32(record + 8));
        std::optional<std::string> keep = recordString(view, view.u32(record + 12), view.u32(record + 16));
        if (!category || !keep) {
            return std::nullopt;
        }
        std::optional<std::string> instrument;
        if (view.u32(record + 24) != img::noInstrumentLength) {
            instrument = recordString(view, view.u32(record + 20), view.u32(record + 24));
            if (!instrument) {
                return std::nullopt;
            }
        }
        entries.push_back({.id = static_cast<int>(e),
                           .kind = static_cast<kb::EntryKind>(kind),
                           .category = std::move(*category),
                           .instrument = std::move(instrument),
                           .keep = std::move(*keep),
                           .option = option == img::noOption
                                         ? std::nullopt
                                         : std::optional<kb::Option>(static_cast<kb::Option>(option)),
                           .wholeWord = *view.at(record + 2) != 0});
    }

    if (!automatonIsSound(view, nodes, patternLengths)) {
        return std::nullopt;
    }

    CompiledAutomaton automaton(image, nodes, patterns, view.offset(img::gotoSection), view.offset(img::failSection),
                                view.offset(img::outputOffsetsSection), view.offset(img::outputDataSection),
                                patternLengths);
    return CompiledKB{.version = std::int64_t{view.u32(img::versionField)},
                      .entries = std::move(entries),
                      .patternOwners = std::move(patternOwners),
                      .formCategoryCount = std::move(formCategoryCount),
                      .automaton = std::move(automaton)};
}

} // namespace vrk
