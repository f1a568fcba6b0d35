#pragma once

// An accessibility tree built element by element for tests of searches and readers: one
// application, installed as the backend for the tree's lifetime.

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/VirtualTime.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// One element: its role, title (none: the title cannot be read), further attributes and the
// attributes that cannot be read.
struct ElementSpec {
    std::string role;
    std::optional<std::string> title;
    std::vector<std::pair<std::string, sk::ax::Value>> attributes = {};
    std::vector<std::string> unreadable = {};
};

struct SyntheticElementTree {
    static constexpr sk::ax::Pid pid = 4242;

    SyntheticElementTree() { tree->addApplication(pid, "Pro Tools"); }

    sk::ax::ElementId add(sk::ax::ElementId parent, const ElementSpec& spec)
    {
        const auto id = *tree->addChild(pid, parent, spec.role, spec.title.value_or(""));
        if (!spec.title) {
            tree->setUnreadable(pid, id, "AXTitle");
        }
        for (const auto& [attribute, value] : spec.attributes) {
            tree->setAttribute(pid, id, attribute, value);
        }
        for (const auto& attribute : spec.unreadable) {
            tree->setUnreadable(pid, id, attribute);
        }
        return id;
    }
    sk::ax::Element at(sk::ax::ElementId id) const { return tree->element(pid, id); }

    sk::VirtualTime time;
    std::shared_ptr<sk::ax::TreeBackend> tree = std::make_shared<sk::ax::TreeBackend>(time);
    sk::ax::ScopedBackend installed{tree};
};

} // namespace quenda::test
