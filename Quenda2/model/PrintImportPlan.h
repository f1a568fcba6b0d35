#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

struct PrintImportPlan {
    // What importing print definitions into the session's print list did; each list in the
    // order the import met the prints.
    struct Report {
        struct Renamed {
            std::string requested;
            std::string assigned;
            bool operator==(const Renamed& other) const;
        };
        struct PrintTracks {
            std::string print;
            std::vector<std::string> tracks;
            bool operator==(const PrintTracks& other) const;
        };
        struct PrintRoute {
            std::string print;
            std::string route;
            bool operator==(const PrintRoute& other) const;
        };

        std::vector<std::string> imported{};
        std::vector<Renamed> renamed{};
        std::vector<PrintTracks> missingTracks{}; // the tracks not in this session
        std::vector<PrintTracks> skipped{};       // none of their tracks in this session
        std::vector<PrintRoute> unresolvedRoutes{};

        // The prints list shows the summary under this title, with one button.
        static constexpr std::string_view title = "Prints imported";
        static constexpr std::string_view buttonTitle = "OK";

        // The message under the title; none when nothing was imported or skipped.
        std::optional<std::string> summary() const;

        bool operator==(const Report& other) const;
    };
};

// Where a bounced file added back to the session is placed.
enum class PrintImportPosition { sessionStart, selection };

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::PrintImportPosition> {
    static constexpr std::string_view typeName = "PrintImportPosition";
    static constexpr std::array cases{
        std::pair{quenda::PrintImportPosition::sessionStart, std::string_view("session_start")},
        std::pair{quenda::PrintImportPosition::selection, std::string_view("selection")},
    };
};
