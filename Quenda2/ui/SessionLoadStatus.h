#pragma once

// What the session load status view shows while a session opens or its tracks are analysed,
// and after an open failed: the status, derived from the session manager's load phase and the
// recognition batch, and the texts of the pill and the failure card.

#include <Quenda2/session/SessionLoad.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quenda::ui {

struct SessionLoadStatus {
    struct Analyzing {
        std::int64_t completed = 0;
        std::int64_t total = 0;
        bool operator==(const Analyzing&) const = default;
    };
    struct Failed {
        SessionLoadFailure failure;
        bool operator==(const Failed&) const = default;
    };
    struct Hidden {
        bool operator==(const Hidden&) const = default;
    };
    struct Opening {
        bool operator==(const Opening&) const = default;
    };

    std::variant<Analyzing, Failed, Hidden, Opening> value{Hidden{}};

    bool operator==(const SessionLoadStatus&) const = default;
};

// Opening while an open runs; the failure while it is failed; when idle, the analysis while any
// track is being recognised, else hidden.
SessionLoadStatus sessionLoadStatus(const LoadPhase& phase, bool recognitionInProgress, std::int64_t batchCompleted,
                                    std::int64_t batchTotal);

// The progress pill's header, for the opening and analysing statuses.
struct SessionLoadPill {
    std::string phase;
    std::optional<double> fraction; // none: a spinner
    std::string elaboration;
};
SessionLoadPill openingPill();
// "Analyzing track <n> of <total>…", n the track under way (completed + 1, at most total).
SessionLoadPill analyzingPill(std::int64_t completed, std::int64_t total);

// The failure card.
struct SessionLoadFailureCard {
    std::string symbol; // SF Symbol name
    std::string title;
    std::string message;
    std::string reassurance;
    bool isRecoverable = false;
    std::string backTitle;
};
SessionLoadFailureCard failureCard(const SessionLoadFailure& failure);

// The space below the pill: the screen's bottom inset, at least 16 points.
double pillBottomPadding(double bottomInset);

} // namespace quenda::ui
