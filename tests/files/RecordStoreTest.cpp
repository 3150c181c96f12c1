// Per-game records: file names by block, the win update and its ties, entry order, lookups, damaged
// record files.
#include "DataDirTest.h"
#include "TempDir.h"

#include "BufferNimbo.h"
#include "Log.h"
#include "RecordStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fctest::TempDir;
using Entry = RecordStore::Entry;

// Exercises RecordStore from the file name it derives for a game code to the entries it reads,
// updates and writes back. An Entry is a vector of code, best score, best seconds, best moves and
// win count. updateRecord returns the entry as it stood before the win, so the tests use
// lookupRecord or the file itself to see what was stored. Damaged files are built by hand with
// BufferNimbo.
TEST(RecordFileName, OneFilePerThousandCodes) {
    // The expected names follow (code - 1) / 1000 + 1 with division toward zero: 1000 gives 0 + 1
    // = 1, and -999 gives -1 + 1 = 0. For the lowest int, code - 1 does not fit in an int, so that
    // subtraction needs a wider type.
    struct Case {
        int code;
        const char* name;
    } cases[] = {{1, "record1.adv"},
                 {1000, "record1.adv"},
                 {1001, "record2.adv"},
                 {617, "record1.adv"},
                 {999999, "record1000.adv"},
                 {1000000, "record1000.adv"},
                 {0, "record1.adv"},
                 {-999, "record0.adv"},
                 {-1000, "record0.adv"},
                 {2147483647, "record2147484.adv"},
                 {-2147483647 - 1, "record-2147482.adv"}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordStore::getRecordFileNameByCode(c.code), c.name) << c.code;
}

class RecordStoreTest : public fctest::DataDirTest {
  protected:
    std::vector<Entry> fileEntries(const char* name) {
        BufferNimbo b;
        b.ReadFile(name, true);
        return RecordStore::readEntries(b);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the test that called it.
    void writeRaw(const char* name, const std::function<void(BufferNimbo&)>& fill) {
        BufferNimbo b;
        fill(b);
        ASSERT_TRUE(b.SaveFile(name, true));
    }
};

TEST_F(RecordStoreTest, FirstWinCreatesTheEntry) {
    EXPECT_EQ(RecordStore::updateRecord(5, 120, 300, 90), (Entry{5, -1, -1, -1, 0}));
    BufferNimbo b;
    b.ReadFile("record1.adv", true);
    // The file is an entry count followed by one int vector per entry. A read position equal to
    // the data length shows that nothing trails them.
    EXPECT_EQ(b.ReadInt(), 1);
    EXPECT_EQ(b.ReadIntVector(), (Entry{5, 120, 300, 90, 1}));
    EXPECT_EQ(b.GetReadPos(), b.GetDataLen());
}

TEST_F(RecordStoreTest, LaterWinsKeepTheBestOfEachField) {
    RecordStore::updateRecord(5, 120, 300, 90);
    // Each row starts from what the row before left, so their order matters. Score keeps the
    // maximum, seconds and moves the minimum, each on its own: 100, 250, 95 against 120, 300, 90
    // changes only the seconds.
    struct Win {
        int score, seconds, moves;
        Entry previous, after;
    } wins[] = {
        // Lower score, fewer seconds, more moves.
        {100, 250, 95, {5, 120, 300, 90, 1}, {5, 120, 250, 90, 2}},
        // Exactly the bests: nothing but the count moves.
        {120, 250, 90, {5, 120, 250, 90, 2}, {5, 120, 250, 90, 3}},
        // A negative final score is compared like any other.
        {-40, 999, 999, {5, 120, 250, 90, 3}, {5, 120, 250, 90, 4}},
        {130, 10, 5, {5, 120, 250, 90, 4}, {5, 130, 10, 5, 5}},
    };
    for (const Win& w : wins) {
        EXPECT_EQ(RecordStore::updateRecord(5, w.score, w.seconds, w.moves), w.previous);
        EXPECT_EQ(RecordStore::lookupRecord(5), w.after);
    }
}

TEST_F(RecordStoreTest, EntriesKeepTheOrderOfFirstWinsAndBlocksAreSeparate) {
    RecordStore::updateRecord(7, 1, 1, 1);
    RecordStore::updateRecord(3, 2, 2, 2);
    RecordStore::updateRecord(7, 3, 3, 3);
    RecordStore::updateRecord(1001, 4, 4, 4);
    std::vector<Entry> block1 = fileEntries("record1.adv");
    ASSERT_EQ(block1.size(), 2u);
    EXPECT_EQ(block1[0][0], 7);
    EXPECT_EQ(block1[1][0], 3);
    EXPECT_EQ(fileEntries("record2.adv"), (std::vector<Entry>{{1001, 4, 4, 4, 1}}));
    // Code 8 belongs to a file that exists but has no such entry; 5001 belongs to record6.adv,
    // which was not written.
    EXPECT_FALSE(RecordStore::lookupRecord(8).has_value());
    EXPECT_FALSE(RecordStore::lookupRecord(5001).has_value());
}

TEST_F(RecordStoreTest, NegativeOrZeroCountIsAnEmptyFile) {
    for (int n : {0, -1, -2147483647 - 1}) {
        writeRaw("record1.adv", [n](BufferNimbo& b) {
            b.WriteInt(n);
            b.WriteIntVector({9, 1, 1, 1, 1});
        });
        EXPECT_FALSE(RecordStore::lookupRecord(9).has_value()) << n;
        EXPECT_EQ(RecordStore::updateRecord(9, 50, 60, 70), (Entry{9, -1, -1, -1, 0})) << n;
        EXPECT_EQ(fileEntries("record1.adv"), (std::vector<Entry>{{9, 50, 60, 70, 1}})) << n;
    }
}

TEST_F(RecordStoreTest, DamagedEntriesAreSkippedAndDuplicatesResolved) {
    writeRaw("record1.adv", [](BufferNimbo& b) {
        // The count says six but five vectors follow, so reading also runs past the end of the
        // data without gaining an entry.
        b.WriteInt(6);
        b.WriteIntVector({4, 10, 10, 10, 1});
        b.WriteIntVector({});                  // empty: dropped
        b.WriteIntVector({4, 99, 1});          // too short: skipped
        b.WriteIntVector({4, 20, 20, 20, 2});  // a second match: the update takes the last one
        b.WriteIntVector({6, 1, 2, 3, 4, 77}); // extra values are kept as they are
    });
    // Lookups take the first match, updates the last.
    EXPECT_EQ(RecordStore::lookupRecord(4), (Entry{4, 10, 10, 10, 1}));
    EXPECT_EQ(RecordStore::updateRecord(4, 15, 15, 15), (Entry{4, 20, 20, 20, 2}));
    EXPECT_EQ(fileEntries("record1.adv"),
              (std::vector<Entry>{{4, 10, 10, 10, 1}, {4, 20, 15, 15, 3}, {6, 1, 2, 3, 4, 77}}));
}

TEST_F(RecordStoreTest, HugeCountsReadOnlyWhatIsThere) {
    writeRaw("record1.adv", [](BufferNimbo& b) {
        b.WriteInt(2147483647);
        // This int stands where the first vector's length belongs, so the entry for 3 written
        // after it is not found.
        b.WriteInt(2147483647);
        b.WriteIntVector({3, 1, 1, 1, 1});
    });
    // Without the cap this would walk two billion empty vectors.
    EXPECT_FALSE(RecordStore::lookupRecord(3).has_value());
    EXPECT_EQ(RecordStore::updateRecord(3, 5, 5, 5), (Entry{3, -1, -1, -1, 0}));
}

TEST_F(RecordStoreTest, WinCountDoesNotOverflow) {
    writeRaw("record1.adv", [](BufferNimbo& b) {
        b.WriteInt(1);
        b.WriteIntVector({2, 1, 1, 1, 2147483647});
    });
    // The win ties the stored bests, so only the count could change, and 2147483647 + 1 would
    // overflow; it stays at the maximum.
    RecordStore::updateRecord(2, 1, 1, 1);
    EXPECT_EQ(RecordStore::lookupRecord(2), (Entry{2, 1, 1, 1, 2147483647}));
}

} // namespace
