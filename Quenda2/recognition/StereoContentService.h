#pragma once

// The stereo content of an import's files, prepared by the user's stereo rules before anything is
// recognised: left/right pairs merged into one file, two-channel files whose content is mono or
// one-sided converted or split. Every produced file is recorded with its verdict, its action and
// the file it was made from.

#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/recognition/ChannelDownmixer.h>
#include <Quenda2/settings/ImportRecords.h>

#include <SystemKit/files/FileURL.h>
#include <SystemKit/files/FileURLOrder.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {

class SettingsManaging;

// The file work of a resolve, run on worker threads: the real merger, detector and downmixer, or
// a stand-in that tests hold to reset the service in between. Thread-safe.
class StereoContentWork {
public:
    virtual ~StereoContentWork() = default;
    virtual sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName) = 0;
    virtual FakeToMono detect(const sk::FileURL& file, float silenceThreshold) = 0;
    virtual std::optional<sk::FileURL> downmix(const sk::FileURL& file, ChannelDownmixer::Mode mode) = 0;
    virtual std::optional<ChannelDownmixer::SplitFiles> split(const sk::FileURL& file) = 0;
};

// StereoPairMerger::merge (two channels), StereoContentDetector::detect, ChannelDownmixer.
std::shared_ptr<StereoContentWork> makeStereoContentWork();

// How many files a resolve works on at once: 2 below 4 active processors, else half of them.
int stereoContentWidth(int activeProcessors);
// The width of this machine (QThread::idealThreadCount), computed once per process.
int stereoContentWidth();

// Main thread. Lives as long as the program's services; a resolve still running when it goes
// finishes without recording anything.
class StereoContentService {
public:
    using Verdicts = std::map<sk::FileURL, FakeToMono, sk::FileURLOrder>;
    using Actions = std::map<sk::FileURL, StereoContentAction, sk::FileURLOrder>;
    using Originals = std::map<sk::FileURL, sk::FileURL, sk::FileURLOrder>;
    using FileSet = std::set<sk::FileURL, sk::FileURLOrder>;

    explicit StereoContentService(SettingsManaging& settings);
    StereoContentService(SettingsManaging& settings, std::shared_ptr<StereoContentWork> work, int width);
    ~StereoContentService();
    StereoContentService(const StereoContentService&) = delete;
    StereoContentService& operator=(const StereoContentService&) = delete;

    // The files to continue with, in the input's order, each merged or converted file standing
    // where its sources stood. Never fails: a file whose work fails stays as it was. Records what
    // it produced unless a reset came in the meantime.
    QCoro::Task<std::vector<sk::FileURL>> resolve(std::vector<sk::FileURL> files);

    // The recorded verdict and action of a produced file; none and noConversion otherwise.
    FakeToMono verdict(const std::optional<sk::FileURL>& file) const;
    StereoContentAction action(const std::optional<sk::FileURL>& file) const;

    // Drops every record; a running resolve records nothing more.
    void reset();
    // Records a file an earlier resolve produced, as a reopened job's track holds it.
    void restore(const sk::FileURL& produced, FakeToMono verdict, StereoContentAction action,
                 const sk::FileURL& original);

    const Verdicts& verdicts() const;
    const Actions& actions() const;
    const Originals& originals() const;
    // Interleaved stereo files merged from pairs and the files converted from them; others that
    // merge pairs add their files here too.
    const FileSet& interleaved() const;
    FileSet& interleaved();
    std::uint64_t generation() const;

private:
    struct State;
    // The resolve itself, holding the records rather than the service, which may go first.
    static QCoro::Task<std::vector<sk::FileURL>> resolveWith(std::shared_ptr<State> state,
                                                             std::vector<sk::FileURL> files);

    std::shared_ptr<State> state_;
};

} // namespace quenda
