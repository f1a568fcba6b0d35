#pragma once

// A stand-in for the stereo content service's file work in tests: the real work, counted, with
// one call that can be held on its worker thread while the test acts on the main thread.

#include <Quenda2/recognition/StereoContentService.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// The real file work, counted, with one call that can be held until the test lets it go: a pair's
// merge ("merge Kick") or a file's detection ("detect Pad.wav").
class HeldWork final : public StereoContentWork {
public:
    // The call waits for release().
    void hold(std::string call)
    {
        const std::lock_guard lock(mutex_);
        held_ = std::move(call);
    }
    // The call waits until `other` has finished.
    void holdUntilFinished(std::string call, std::string other)
    {
        const std::lock_guard lock(mutex_);
        held_ = std::move(call);
        awaited_ = std::move(other);
    }
    bool isHolding() const
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int calls() const { return calls_; }
    // The calls in the order they finished.
    std::vector<std::string> finished() const
    {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

    sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName) override
    {
        const Call call(*this, "merge " + baseName);
        return real_->merge(left, right, baseName);
    }
    FakeToMono detect(const sk::FileURL& file, float silenceThreshold) override
    {
        const Call call(*this, "detect " + file.path().filename().string());
        return real_->detect(file, silenceThreshold);
    }
    std::optional<sk::FileURL> downmix(const sk::FileURL& file, ChannelDownmixer::Mode mode) override
    {
        const Call call(*this, "downmix " + file.path().filename().string());
        return real_->downmix(file, mode);
    }
    std::optional<ChannelDownmixer::SplitFiles> split(const sk::FileURL& file) override
    {
        const Call call(*this, "split " + file.path().filename().string());
        return real_->split(file);
    }

private:
    struct Call {
        Call(HeldWork& work, std::string name) : work(work), name(std::move(name)) { work.enter(this->name); }
        ~Call() { work.leave(name); }
        HeldWork& work;
        std::string name;
    };

    void enter(const std::string& call)
    {
        ++calls_;
        std::unique_lock lock(mutex_);
        if (call != held_) {
            return;
        }
        holding_ = true;
        sk::postToMain([] {}); // wakes a test waiting on the main thread
        changed_.wait(lock,
                      [&] { return released_ || (!awaited_.empty() && std::ranges::count(finished_, awaited_) > 0); });
        holding_ = false;
    }
    void leave(const std::string& call)
    {
        const std::lock_guard lock(mutex_);
        finished_.push_back(call);
        changed_.notify_all();
    }

    std::shared_ptr<StereoContentWork> real_ = makeStereoContentWork();
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string held_;
    std::string awaited_;
    bool holding_ = false;
    bool released_ = false;
    std::vector<std::string> finished_;
    std::atomic<int> calls_ = 0;
};

} // namespace quenda::test
