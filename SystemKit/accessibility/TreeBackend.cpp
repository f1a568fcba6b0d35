#include <SystemKit/accessibility/TreeBackend.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>
#include <utility>

namespace sk::ax {

TreeBackend::TreeBackend(const Clock& clock) : clock_(clock) {}

TreeBackend::~TreeBackend() = default;

void TreeBackend::addApplication(Pid pid, std::string title)
{
    const std::lock_guard lock(mutex_);
    Application application;
    Node root;
    root.id = Element::applicationId;
    root.role = std::string(role::application);
    root.title = std::move(title);
    application.nodes.emplace(root.id, std::move(root));
    applications_[pid] = std::move(application);
}

void TreeBackend::removeApplication(Pid pid)
{
    const std::lock_guard lock(mutex_);
    applications_.erase(pid);
    std::erase_if(scheduled_, [pid](const auto& entry) { return entry.second.pid == pid; });
}

std::optional<ElementId> TreeBackend::addChild(Pid pid, ElementId parent, std::string role, std::string title)
{
    const std::lock_guard lock(mutex_);
    auto* parentNode = findNode(pid, parent);
    if (parentNode == nullptr) {
        return std::nullopt;
    }
    const auto id = nextId_++;
    parentNode->children.push_back(id);
    Node node;
    node.id = id;
    node.parent = parent;
    node.role = std::move(role);
    node.title = std::move(title);
    applications_.at(pid).nodes.emplace(id, std::move(node));
    return id;
}

bool TreeBackend::removeElement(Pid pid, ElementId id)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (!node->parent) {
        applications_.erase(pid);
        return true;
    }
    auto& application = applications_.at(pid);
    auto& siblings = application.nodes.at(*node->parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    removeSubtree(application, id);
    return true;
}

bool TreeBackend::moveChild(Pid pid, ElementId id, std::size_t index)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr || !node->parent) {
        return false;
    }
    auto& siblings = applications_.at(pid).nodes.at(*node->parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), id);
    return true;
}

void TreeBackend::scheduleChange(Pid pid, MonotonicInstant instant, ActionCallback change)
{
    const std::lock_guard lock(mutex_);
    if (applications_.contains(pid) && change) {
        scheduled_.emplace(instant, Scheduled{pid, std::move(change)});
    }
}

void TreeBackend::runDueChanges()
{
    for (;;) {
        ActionCallback change;
        {
            const std::lock_guard lock(mutex_);
            const auto first = scheduled_.begin();
            if (first == scheduled_.end() || first->first > clock_.monotonicNow()) {
                return;
            }
            change = std::move(first->second.change);
            scheduled_.erase(first);
        }
        change();
    }
}

bool TreeBackend::setReadHook(Pid pid, ElementId id, std::string_view attribute, ActionCallback hook)
{
    const std::lock_guard lock(mutex_);
    Node* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (hook) {
        node->readHooks.insert_or_assign(std::string(attribute), std::move(hook));
    } else if (const auto found = node->readHooks.find(attribute); found != node->readHooks.end()) {
        node->readHooks.erase(found);
    }
    return true;
}

void TreeBackend::runReadHooks(const Element& element, const std::vector<std::string_view>& attributes)
{
    std::vector<ActionCallback> hooks;
    {
        const std::lock_guard lock(mutex_);
        const Node* node = element.backend().get() == this ? findNode(element.pid(), element.id()) : nullptr;
        if (node == nullptr || node->readHooks.empty()) {
            return;
        }
        for (const std::string_view attribute : attributes) {
            if (const auto found = node->readHooks.find(attribute); found != node->readHooks.end()) {
                hooks.push_back(found->second);
            }
        }
    }
    for (const ActionCallback& hook : hooks) {
        hook();
    }
}

void TreeBackend::removeSubtree(Application& application, ElementId id)
{
    const auto found = application.nodes.find(id);
    if (found == application.nodes.end()) {
        return;
    }
    const auto children = found->second.children;
    application.nodes.erase(found);
    for (const auto child : children) {
        removeSubtree(application, child);
    }
}

bool TreeBackend::setAttribute(Pid pid, ElementId id, std::string_view attribute, Value value)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (attribute == attribute::role || attribute == attribute::title) {
        const auto text = value.text();
        if (!text) {
            return false;
        }
        (attribute == attribute::role ? node->role : node->title) = *text;
        return true;
    }
    if (value.isAbsent()) {
        const auto found = node->attributes.find(attribute);
        if (found != node->attributes.end()) {
            node->attributes.erase(found);
        }
        return true;
    }
    // Kept on no backend: a tree holding handles on itself would never be freed.
    node->attributes.insert_or_assign(std::string(attribute), value.madeOn(nullptr));
    return true;
}

bool TreeBackend::setSettable(Pid pid, ElementId id, std::string_view attribute, bool settable)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (settable) {
        node->settable.emplace(attribute);
    } else if (const auto found = node->settable.find(attribute); found != node->settable.end()) {
        node->settable.erase(found);
    }
    return true;
}

bool TreeBackend::addAction(Pid pid, ElementId id, std::string_view action, ActionCallback callback)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    node->actions.insert_or_assign(std::string(action), std::move(callback));
    return true;
}

bool TreeBackend::removeAction(Pid pid, ElementId id, std::string_view action)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (const auto found = node->actions.find(action); found != node->actions.end()) {
        node->actions.erase(found);
    }
    return true;
}

bool TreeBackend::setWriteCallback(Pid pid, ElementId id, std::string_view attribute, WriteCallback callback)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (callback) {
        node->writeCallbacks.insert_or_assign(std::string(attribute), std::move(callback));
    } else if (const auto found = node->writeCallbacks.find(attribute); found != node->writeCallbacks.end()) {
        node->writeCallbacks.erase(found);
    }
    return true;
}

std::optional<Value> TreeBackend::storedAttribute(Pid pid, ElementId id, std::string_view attribute) const
{
    const std::lock_guard lock(mutex_);
    const auto* node = findNode(pid, id);
    if (node == nullptr) {
        return std::nullopt;
    }
    if (attribute == attribute::role) {
        return Value(node->role);
    }
    if (attribute == attribute::title) {
        return Value(node->title);
    }
    if (const auto found = node->attributes.find(attribute); found != node->attributes.end()) {
        return found->second;
    }
    // The structure, as the tree answers it, so that the owner can walk it (a desktop hit-testing
    // windows) without a message being counted or a switch failing the walk. Its elements are made
    // on no backend, like stored ones.
    const bool windows = !node->parent && attribute == attribute::windows;
    if (attribute == attribute::children || windows) {
        const auto& nodes = applications_.at(pid).nodes;
        std::vector<Element> elements;
        for (const auto child : node->children) {
            if (!windows || nodes.at(child).role == role::window) {
                elements.emplace_back(nullptr, pid, child);
            }
        }
        return Value::elements(elements);
    }
    return std::nullopt;
}

Element TreeBackend::element(Pid pid, ElementId id)
{
    return Element(shared_from_this(), pid, id);
}

bool TreeBackend::setUnreadable(Pid pid, ElementId id, std::string_view attribute, Status status)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    if (status == Status::success) {
        if (const auto found = node->unreadable.find(attribute); found != node->unreadable.end()) {
            node->unreadable.erase(found);
        }
    } else {
        node->unreadable.insert_or_assign(std::string(attribute), status);
    }
    return true;
}

void TreeBackend::setBusyUntil(Pid pid, MonotonicInstant instant)
{
    const std::lock_guard lock(mutex_);
    if (const auto found = applications_.find(pid); found != applications_.end()) {
        found->second.busyUntil = instant;
    }
}

void TreeBackend::setAnswerDelay(Pid pid, std::chrono::nanoseconds delay)
{
    const std::lock_guard lock(mutex_);
    if (const auto found = applications_.find(pid); found != applications_.end()) {
        found->second.answerDelay = delay;
    }
}

bool TreeBackend::setAnswerDelay(Pid pid, ElementId id, std::chrono::nanoseconds delay)
{
    const std::lock_guard lock(mutex_);
    auto* node = findNode(pid, id);
    if (node == nullptr) {
        return false;
    }
    node->answerDelay = delay;
    return true;
}

void TreeBackend::setTrusted(bool trusted)
{
    const std::lock_guard lock(mutex_);
    trusted_ = trusted;
}

std::size_t TreeBackend::messageCount() const
{
    const std::lock_guard lock(mutex_);
    return messageCount_;
}

TreeBackend::Node* TreeBackend::findNode(Pid pid, ElementId id)
{
    const auto application = applications_.find(pid);
    if (application == applications_.end()) {
        return nullptr;
    }
    const auto node = application->second.nodes.find(id);
    return node == application->second.nodes.end() ? nullptr : &node->second;
}

const TreeBackend::Node* TreeBackend::findNode(Pid pid, ElementId id) const
{
    return const_cast<TreeBackend*>(this)->findNode(pid, id);
}

void TreeBackend::setTimeSpender(TimeSpender spend)
{
    const std::lock_guard lock(mutex_);
    spend_ = std::move(spend);
}

Status TreeBackend::reach(const Element& element, std::chrono::nanoseconds timeout, Node*& node)
{
    ++messageCount_;
    if (!trusted_) {
        return Status::apiDisabled;
    }
    node = element.backend().get() == this ? findNode(element.pid(), element.id()) : nullptr;
    if (node == nullptr) {
        return Status::invalidElement;
    }
    const auto& application = applications_.at(element.pid());
    const auto busy = std::max(application.busyUntil - clock_.monotonicNow(), std::chrono::nanoseconds::zero());
    const auto delay = std::max(application.answerDelay, node->answerDelay);
    const auto answeredAfter = busy + delay;
    if (spend_ && delay > std::chrono::nanoseconds::zero()) {
        spend_(std::min(delay, timeout));
    }
    return answeredAfter > timeout ? Status::cannotComplete : Status::success;
}

Answer<Value> TreeBackend::readLocked(const Element& caller, const Node& node, std::string_view attribute) const
{
    const auto& backend = caller.backend();
    if (const auto found = node.unreadable.find(attribute); found != node.unreadable.end()) {
        return {found->second, {}};
    }
    if (attribute == attribute::role) {
        return {Status::success, Value(node.role)};
    }
    if (attribute == attribute::title) {
        return {Status::success, Value(node.title)};
    }
    if (const auto found = node.attributes.find(attribute); found != node.attributes.end()) {
        return {Status::success, found->second.madeOn(backend)};
    }
    const auto& nodes = applications_.at(caller.pid()).nodes;
    const auto childrenWhere = [&](auto&& keep) {
        std::vector<Element> elements;
        for (const auto child : node.children) {
            if (keep(nodes.at(child))) {
                elements.emplace_back(backend, caller.pid(), child);
            }
        }
        return elements;
    };
    if (attribute == attribute::children) {
        return {Status::success, Value::elements(childrenWhere([](const Node&) { return true; }))};
    }
    if (attribute == attribute::parent) {
        if (!node.parent) {
            return {Status::noValue, {}};
        }
        return {Status::success, Value(Element(backend, caller.pid(), *node.parent))};
    }
    if (!node.parent && attribute == attribute::windows) {
        return {Status::success, Value::elements(childrenWhere([](const Node& n) { return n.role == role::window; }))};
    }
    if (!node.parent && attribute == attribute::menuBar) {
        const auto bars = childrenWhere([](const Node& n) { return n.role == role::menuBar; });
        if (bars.empty()) {
            return {Status::noValue, {}};
        }
        return {Status::success, Value(bars.front())};
    }
    return {Status::attributeUnsupported, {}};
}

Answer<Value> TreeBackend::read(const Element& element, std::string_view attribute, std::chrono::nanoseconds timeout)
{
    runDueChanges();
    runReadHooks(element, {attribute});
    const std::lock_guard lock(mutex_);
    Node* node = nullptr;
    if (const auto status = reach(element, timeout, node); status != Status::success) {
        return {status, {}};
    }
    return readLocked(element, *node, attribute);
}

Answer<std::vector<Answer<Value>>> TreeBackend::readMany(const Element& element,
                                                         const std::vector<std::string>& attributes,
                                                         std::chrono::nanoseconds timeout)
{
    runDueChanges();
    runReadHooks(element, std::vector<std::string_view>(attributes.begin(), attributes.end()));
    const std::lock_guard lock(mutex_);
    Node* node = nullptr;
    if (const auto status = reach(element, timeout, node); status != Status::success) {
        return {status, {}};
    }
    std::vector<Answer<Value>> answers;
    answers.reserve(attributes.size());
    for (const auto& attribute : attributes) {
        answers.push_back(readLocked(element, *node, attribute));
    }
    return {Status::success, std::move(answers)};
}

Answer<std::vector<std::string>> TreeBackend::attributeNames(const Element& element, std::chrono::nanoseconds timeout)
{
    runDueChanges();
    const std::lock_guard lock(mutex_);
    Node* node = nullptr;
    if (const auto status = reach(element, timeout, node); status != Status::success) {
        return {status, {}};
    }
    std::vector<std::string> names{std::string(attribute::role), std::string(attribute::title),
                                   std::string(attribute::children)};
    if (node->parent) {
        names.emplace_back(attribute::parent);
    } else {
        names.emplace_back(attribute::windows);
        names.emplace_back(attribute::menuBar);
    }
    const auto add = [&names](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    };
    for (const auto& [name, value] : node->attributes) {
        add(name);
    }
    for (const auto& [name, status] : node->unreadable) {
        add(name);
    }
    return {Status::success, std::move(names)};
}

Answer<bool> TreeBackend::isSettable(const Element& element, std::string_view attribute,
                                     std::chrono::nanoseconds timeout)
{
    runDueChanges();
    const std::lock_guard lock(mutex_);
    Node* node = nullptr;
    if (const auto status = reach(element, timeout, node); status != Status::success) {
        return {status, false};
    }
    return {Status::success, node->settable.find(attribute) != node->settable.end()};
}

Answer<std::vector<std::string>> TreeBackend::actionNames(const Element& element, std::chrono::nanoseconds timeout)
{
    runDueChanges();
    const std::lock_guard lock(mutex_);
    Node* node = nullptr;
    if (const auto status = reach(element, timeout, node); status != Status::success) {
        return {status, {}};
    }
    std::vector<std::string> names;
    for (const auto& [name, callback] : node->actions) {
        names.push_back(name);
    }
    return {Status::success, std::move(names)};
}

Status TreeBackend::write(const Element& element, std::string_view attribute, const Value& value,
                          std::chrono::nanoseconds timeout)
{
    runDueChanges();
    WriteCallback callback;
    {
        const std::lock_guard lock(mutex_);
        Node* node = nullptr;
        if (const auto status = reach(element, timeout, node); status != Status::success) {
            return status;
        }
        if (node->settable.find(attribute) == node->settable.end()) {
            return Status::attributeUnsupported;
        }
        if (value.isAbsent()) {
            return Status::illegalArgument;
        }
        if (const auto found = node->writeCallbacks.find(attribute); found != node->writeCallbacks.end()) {
            callback = found->second;
        } else if (attribute == attribute::role || attribute == attribute::title) {
            const auto text = value.text();
            if (!text) {
                return Status::illegalArgument;
            }
            (attribute == attribute::role ? node->role : node->title) = *text;
            return Status::success;
        } else {
            node->attributes.insert_or_assign(std::string(attribute), value.madeOn(nullptr));
            return Status::success;
        }
    }
    return callback(value);
}

Status TreeBackend::perform(const Element& element, std::string_view action, std::chrono::nanoseconds timeout)
{
    runDueChanges();
    ActionCallback callback;
    {
        const std::lock_guard lock(mutex_);
        Node* node = nullptr;
        if (const auto status = reach(element, timeout, node); status != Status::success) {
            return status;
        }
        const auto found = node->actions.find(action);
        if (found == node->actions.end()) {
            return Status::actionUnsupported;
        }
        callback = found->second;
    }
    if (callback) {
        callback();
    }
    return Status::success;
}

bool TreeBackend::isTrusted() const
{
    const std::lock_guard lock(mutex_);
    return trusted_;
}

} // namespace sk::ax
