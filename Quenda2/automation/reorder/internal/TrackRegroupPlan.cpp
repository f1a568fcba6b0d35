// The folders the editor's order needs: which tracks change folder so that every folder's tracks
// stand together where the editor's order puts them, with as few changes as the runs allow.

#include <Quenda2/automation/reorder/TrackReorderPlan.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quenda::TrackReorderPlan {

namespace {

using Kind = Row::Kind;

// The best run of the editor's order for one folder: [start, start + length).
struct Run {
    long score = 0;
    std::size_t start = 0;
    std::size_t length = 0;
};

class Regrouper {
public:
    Regrouper(const std::vector<Row>& rows, const Names& desired)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        pairs.reserve(rows.size());
        for (const Row& row : rows) {
            pairs.emplace_back(row.name, row.parent);
            if (!first_.try_emplace(row.name, &row).second) {
                twice_.insert(row.name);
            } else if (row.kind != Kind::track) {
                folders_[row.parent].push_back(row.name);
            }
        }
        steps_ = rows.size();
        wanted_ = wantedOrder(pairs, desired);
        for (std::size_t i = 0; i < wanted_.size(); ++i) {
            at_.emplace(wanted_[i], i);
            place_.emplace(wanted_[i], first_.at(wanted_[i])->parent);
        }
    }

    std::vector<Regroup> changes()
    {
        std::unordered_set<std::string> visiting;
        assign({}, 0, wanted_.size(), visiting);
        std::vector<Regroup> result;
        for (const std::string& name : wanted_) {
            const Row& row = *first_.at(name);
            if (row.kind == Kind::track && place_.at(name) != row.parent) {
                result.push_back(Regroup{.name = name, .from = row.parent, .to = place_.at(name)});
            }
        }
        return result;
    }

private:
    // Whether `name` sits in `folder` at any depth, as Pro Tools lists it now.
    bool inside(const std::string& name, const std::string& folder) const
    {
        std::string parent = first_.at(name)->parent;
        for (std::size_t step = 0; step <= steps_ && !parent.empty(); ++step) {
            if (parent == folder) {
                return true;
            }
            const auto up = first_.find(parent);
            parent = up == first_.end() ? std::string() : up->second->parent;
        }
        return false;
    }

    // A routing folder, a folder inside one or a folder listed twice: its tracks stay, none join.
    bool closed(const std::string& folder) const
    {
        std::string walked = folder;
        for (std::size_t step = 0; step <= steps_ && !walked.empty(); ++step) {
            const auto found = first_.find(walked);
            if (found == first_.end()) {
                return false;
            }
            if (found->second->kind == Kind::routingFolder || twice_.contains(walked)) {
                return true;
            }
            walked = found->second->parent;
        }
        return false;
    }

    bool movable(const std::string& name) const
    {
        const Row& row = *first_.at(name);
        return row.kind == Kind::track && !twice_.contains(name) && (row.parent.empty() || !closed(row.parent));
    }

    // A track of `level` that may join one of its folders: there from the start, or joined to it.
    bool loose(const std::string& name, const std::string& level) const
    {
        return place_.at(name) == level && !leftFolder_.contains(name) && movable(name);
    }

    // The names of wanted_[lo, hi) go to `level` or to the folders within it.
    void assign(const std::string& level, std::size_t lo, std::size_t hi, std::unordered_set<std::string>& visiting)
    {
        const auto children = folders_.find(level);
        if (children == folders_.end() || !visiting.insert(level).second) {
            return;
        }
        std::vector<bool> taken(hi - lo, false); // by the folders of this level already placed
        for (const std::string& folder : children->second) {
            if (closed(folder)) {
                holdAsItIs(folder, lo, hi, taken);
                continue;
            }
            // +1 for a track of the folder, -1 for one of the level that may join it; 0 ends a run.
            std::vector<int> weight(hi - lo, 0);
            for (std::size_t p = lo; p < hi; ++p) {
                const std::string& name = wanted_[p];
                if (taken[p - lo] || name == folder) {
                    continue;
                }
                weight[p - lo] = inside(name, folder) ? 1 : (loose(name, level) ? -1 : 0);
            }
            const auto own = at_.find(folder);
            const bool named = own != at_.end() && own->second >= lo && own->second < hi;
            const Run run = bestRun(weight, lo, named ? std::optional<std::size_t>(own->second + 1) : std::nullopt);
            for (std::size_t p = lo; p < hi; ++p) {
                const std::string& name = wanted_[p];
                const bool inRun = p >= run.start && p < run.start + run.length;
                if (weight[p - lo] == 1 && !inRun && movable(name)) {
                    place_[name] = level;
                    leftFolder_.insert(name);
                } else if (weight[p - lo] == -1 && inRun) {
                    place_[name] = folder;
                }
                if (inRun || (named && p == own->second)) {
                    taken[p - lo] = true;
                }
            }
            if (run.length > 0) {
                assign(folder, run.start, run.start + run.length, visiting);
            }
        }
        visiting.erase(level);
    }

    // A folder whose tracks stay: its span in the editor's order is its own, whatever stands in it.
    void holdAsItIs(const std::string& folder, std::size_t lo, std::size_t hi, std::vector<bool>& taken) const
    {
        std::optional<std::size_t> first;
        std::size_t last = 0;
        for (std::size_t p = lo; p < hi; ++p) {
            if (wanted_[p] == folder || inside(wanted_[p], folder)) {
                first = first.value_or(p);
                last = p;
            }
        }
        for (std::size_t p = first.value_or(hi); p <= last && p < hi; ++p) {
            taken[p - lo] = true;
        }
    }

    // The run of the most weight, at a tie the longer, then the earlier; empty when none is worth
    // it. With `start`, only runs that begin there.
    static Run bestRun(const std::vector<int>& weight, std::size_t lo, std::optional<std::size_t> start)
    {
        Run best{.score = 0, .start = start.value_or(lo), .length = 0};
        const std::size_t hi = lo + weight.size();
        const std::size_t from = start.value_or(lo);
        const std::size_t to = start ? std::min(*start + 1, hi) : hi;
        for (std::size_t s = from; s < to; ++s) {
            long score = 0;
            for (std::size_t e = s; e < hi && weight[e - lo] != 0; ++e) {
                score += weight[e - lo];
                const std::size_t length = e - s + 1;
                if (score > best.score || (score == best.score && length > best.length)) {
                    best = Run{.score = score, .start = s, .length = length};
                }
            }
        }
        return best;
    }

    std::unordered_map<std::string, const Row*> first_; // the first track of each name
    std::unordered_set<std::string> twice_;
    std::unordered_map<std::string, Names> folders_; // a level's folder tracks, in Pro Tools' order
    std::size_t steps_ = 0; // a walk up the folders longer than the list comes round a loop
    Names wanted_;
    std::unordered_map<std::string, std::size_t> at_;
    std::unordered_map<std::string, std::string> place_; // where each wanted name will stand
    std::unordered_set<std::string> leftFolder_;
};

} // namespace

std::vector<Regroup> regrouping(const std::vector<Row>& rows, const Names& desired)
{
    return Regrouper(rows, desired).changes();
}

} // namespace quenda::TrackReorderPlan
