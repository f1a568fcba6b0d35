// The table of values by track: it answers and walks as an ordered map keyed by QUuid does, and a
// copy keeps its rows whichever of the two is written afterwards.
#include <Quenda2/importmodel/TrackTable.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using quenda::TrackTable;

// Fixed ids over every variant QUuid orders by (NCS, DCE, Microsoft, Reserved) and the null id.
std::vector<QUuid> ids()
{
    std::vector<QUuid> list{QUuid()};
    const uchar variants[] = {0x10, 0x90, 0xC5, 0xE1};
    for (uint i = 0; i < 24; ++i) {
        list.emplace_back(0x9000U - i * 0x301U, static_cast<ushort>(i % 3), static_cast<ushort>(7 - i % 5),
                          variants[i % 4], static_cast<uchar>(i), 0, 0, 0, 0, 0, static_cast<uchar>(i * 7));
    }
    list.push_back(list[5]); // an id given twice
    return list;
}

template <typename Table> std::vector<std::pair<QUuid, std::string>> rows(const Table& table)
{
    std::vector<std::pair<QUuid, std::string>> list;
    for (const auto& [id, value] : table) {
        list.emplace_back(id, value);
    }
    return list;
}

TEST(TrackTable, AnswersAndWalksAsAnOrderedMapThroughEveryKindOfWrite)
{
    // GIVEN a table and a map written with the same steps, in an order that is not the ids' own
    const std::vector<QUuid> tracks = ids();
    TrackTable<std::string> table;
    std::map<QUuid, std::string> map;
    const auto step = [&](std::size_t i) {
        const QUuid& id = tracks[(i * 7) % tracks.size()];
        const std::string value = std::to_string(i);
        switch (i % 5) {
        case 0:
            EXPECT_EQ(table.emplace(id, value).second, map.emplace(id, value).second);
            break;
        case 1:
            table[id] = value;
            map[id] = value;
            break;
        case 2:
            EXPECT_EQ(table.insert_or_assign(id, value).second, map.insert_or_assign(id, value).second);
            break;
        case 3:
            EXPECT_EQ(table.erase(id), map.erase(id));
            break;
        default:
            table.emplace(id, value);
            map.emplace(id, value);
            break;
        }
    };
    // WHEN each step runs, THEN after each both hold the same rows in the same order
    for (std::size_t i = 0; i < 3 * tracks.size(); ++i) {
        step(i);
        ASSERT_EQ(rows(table), rows(map)) << "after step " << i;
        ASSERT_EQ(table.size(), map.size());
    }
    // AND they answer the same for every id
    for (const QUuid& id : tracks) {
        ASSERT_EQ(table.count(id), map.count(id));
        if (map.count(id)) {
            EXPECT_EQ(table.at(id), map.at(id));
            EXPECT_EQ(table.find(id)->second, map.find(id)->second);
        } else {
            EXPECT_THROW(static_cast<void>(table.at(id)), std::out_of_range);
            EXPECT_EQ(table.find(id), table.end());
        }
    }
    // AND an erase while walking leaves the rows the map leaves
    for (auto row = table.begin(); row != table.end();) {
        row = row->second.size() > 1 ? table.erase(row) : std::next(row);
    }
    std::erase_if(map, [](const auto& row) { return row.second.size() > 1; });
    EXPECT_EQ(rows(table), rows(map));
}

TEST(TrackTable, AListOfRowsKeepsTheFirstRowOfATrackAsAMapDoes)
{
    const std::vector<QUuid> tracks = ids();
    const TrackTable<std::string> table{{tracks[3], "a"}, {tracks[1], "b"}, {tracks[3], "c"}};
    const std::map<QUuid, std::string> map{{tracks[3], "a"}, {tracks[1], "b"}, {tracks[3], "c"}};
    EXPECT_EQ(rows(table), rows(map));
}

TEST(TrackTable, ACopyKeepsItsRowsWhicheverOfTheTwoIsWritten)
{
    const std::vector<QUuid> tracks = ids();
    TrackTable<std::string> original{{tracks[1], "one"}, {tracks[2], "two"}};
    // WHEN a copy is made and the original is written
    const TrackTable<std::string> copy = original;
    ASSERT_EQ(copy, original);
    original[tracks[1]] = "changed";
    original.erase(tracks[2]);
    original.emplace(tracks[3], "three");
    // THEN the copy still has the rows it was made with
    EXPECT_EQ(rows(copy), (std::vector<std::pair<QUuid, std::string>>{{tracks[1], "one"}, {tracks[2], "two"}}));
    EXPECT_NE(copy, original);
    // AND the other way round: a copy written leaves the table it came from
    TrackTable<std::string> second = copy;
    second.begin()->second = "written";
    second.clear();
    EXPECT_EQ(copy.at(tracks[1]), "one");
    EXPECT_EQ(copy.size(), 2U);
    EXPECT_TRUE(second.empty());
}

} // namespace
