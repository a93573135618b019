// The record's files: the store keeps the file it replaces as the backup, and a
// load takes the file's record, else the backup's, moving every bad file aside
// (never overwriting it) with one warning that names it and the problem.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "PersistenceSupport.h"
#include "game/core/SaveStore.h"
#include "game/core/TestSupport.h"
#include "game/persistence/GameData.h"

namespace {

namespace fs = std::filesystem;
using persistencetest::Edited;
using persistencetest::SaveFileWith;
using persistencetest::Warnings;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

// Starts from the default record, so two results differ just in the wood count and a test can tell
// by that number which file or backup it is looking at.
std::string Record(int wood) {
    game::GameData data = game::GameData::Default();
    data.inventorySaveData[game::ResourceType::Wood] = wood;
    return data.ToJson();
}

// Each case gets its own folder and store, writes the two files, loads once, then compares four
// things: the record returned, the number of warnings, the text in them and the files moved aside.
TEST(SaveFiles, ALoadTakesTheFileElseTheBackupAndMovesEveryBadFileAside) {
    const std::string good = SaveFileWith(Record(1)), older = SaveFileWith(Record(2));
    struct Case {
        const char* name;
        // An empty optional means that this file is not written at all, which differs from a file
        // with bad contents.
        std::optional<std::string> file, backup;
        // Empty when the load must return nothing, as on a first run or when both files are bad.
        std::optional<int> wood;  // the record loaded, by its wood count
        // 1 stands for the main file alone, 2 for the main file and the backup; the checks below
        // rely on this.
        int setAside;             // files moved aside
        const char* warning;      // in the one warning per bad file
    };
    // The wood count shows the source: 1 is the good file, 2 the backup, 0 the edited default
    // record itself. So the row with property index 20 expects the file to load as it is, with
    // nothing moved aside. 4294967296 is 2^32: cut down to 32 bits it would become 0 and look
    // valid, so the check has to see the full value.
    const Case cases[] = {
        {"first run: no file", std::nullopt, std::nullopt, std::nullopt, 0, nullptr},
        {"a good file", good, older, 1, 0, nullptr},
        {"only a backup (the file was moved aside before)", std::nullopt, older, 2, 0, nullptr},
        {"a file that cannot be parsed", std::string("{\"GameData\":\"{"), older, 2, 1, "is corrupt ("},
        {"a value that is not a string", std::string(R"({"GameData":{"woodCount":1}})"), older, 2, 1,
         "\"GameData\" that is not a string"},
        {"a record of the wrong type", SaveFileWith(Edited("/inventorySaveData/woodCount", true)), older, 2, 1,
         "inventorySaveData.woodCount is not an integer"},
        {"a count outside 32 bits", SaveFileWith(Edited("/inventorySaveData/gemCount", 4294967296LL)), older, 2, 1,
         "inventorySaveData.gemCount is not a 32-bit integer"},
        {"a property index of a later village", SaveFileWith(Edited("/propertySaveData/propertyLevels/0", {20, 1})),
         older, 0, 0, nullptr},
        {"a missing sub-record", SaveFileWith(Edited("/playerStatsSaveData", nlohmann::json::value_t::discarded)),
         older, 2, 1, "playerStatsSaveData is missing"},
        {"both bad", SaveFileWith(Edited("/waveSaveData", 1)), std::string("garbage"), std::nullopt, 2, "is corrupt ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        game::FileSaveStore store{game::DataFolder(dir.path())};
        if (c.file) WriteText(store.FilePath(), *c.file);
        if (c.backup) WriteText(store.BackupPath(), *c.backup);
        eng::ScopedLogCapture log;

        const std::optional<std::string> got = store.LoadChecked("GameData", game::GameData::Check);
        // Stops the test on a mismatch, because the wood count is dereferenced below whenever a
        // record came back.
        ASSERT_EQ(got.has_value(), c.wood.has_value());
        if (got) {
            std::string problem;
            EXPECT_EQ(game::GameData::FromJson(*got, problem)->inventorySaveData[game::ResourceType::Wood], *c.wood);
        }
        // Ties warnings to moved files: a good load must log none, and two bad files must log two.
        EXPECT_EQ(Warnings(log.sink), c.setAside);
        if (c.warning) {
            EXPECT_TRUE(log.sink.Contains(c.warning));
            EXPECT_TRUE(log.sink.Contains(store.FilePath().string())) << "names the file";
        }
        const auto aside = store.CorruptFiles();
        // Has to be fatal, since the list is indexed by position just below.
        ASSERT_EQ(aside.size(), static_cast<size_t>(c.setAside));
        if (c.setAside > 0) {
            // The main file comes first in the list and the backup second, so index 0 is compared
            // with the file's text.
            EXPECT_EQ(ReadText(aside[0]), *c.file) << "kept byte for byte";
            EXPECT_FALSE(fs::exists(store.FilePath())) << "the next save cannot overwrite it";
        }
        if (c.setAside == 2) {
            EXPECT_EQ(ReadText(aside[1]), *c.backup);
        }
    }
}

// What this program cannot read, or cannot read now, may hold the player's
// progress: no file is moved or replaced, and no save is made for the run.
TEST(SaveFiles, ANewerRecordOrAFileUnreadableNowIsKeptAndNothingIsSavedOverIt) {
    const std::string newer = SaveFileWith(Edited("/formatVersion", game::GameData::kFormatVersion + 1));
    const std::string older = SaveFileWith(Record(10));
    // A marker, not file contents: the setup loop makes a folder at the path when it meets this
    // text.
    const std::string kFolder = "<a folder>";  // exists, cannot be read as a file
    struct Case {
        const char* name;
        std::optional<std::string> file, backup;
        game::SaveRefusal refusal;
        int setAside;
        const char* warning;
    };
    const Case cases[] = {
        {"a newer record, an older backup", newer, older, game::SaveRefusal::NewerRecord, 0, "from a newer version"},
        {"only a newer backup", std::nullopt, newer, game::SaveRefusal::NewerRecord, 0, "from a newer version"},
        {"a file unreadable now, a good backup", kFolder, older, game::SaveRefusal::Unreadable, 0,
         "not a regular file"},
        {"a corrupt file, a backup unreadable now", std::string("{"), kFolder, game::SaveRefusal::Unreadable, 1,
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        game::FileSaveStore store{game::DataFolder(dir.path())};
        // An empty optional is unequal to the marker and also false, so it passes both branches
        // and leaves the path absent. The child folder "x" keeps the made folder non-empty, so a
        // plain remove cannot delete it.
        for (const auto& [path, contents] : {std::pair{store.FilePath(), c.file}, {store.BackupPath(), c.backup}}) {
            if (contents == kFolder)
                fs::create_directories(path / "x");
            else if (contents)
                WriteText(path, *contents);
        }
        // Stays open through the load and the saves, so the warning count below covers both.
        eng::ScopedLogCapture log;
        // Nothing may be returned even where the backup is good: playing on from the older
        // progress would lead to saves over the newer one.
        EXPECT_FALSE(store.LoadChecked("GameData", game::GameData::Check));
        EXPECT_EQ(store.refusal(), c.refusal);
        EXPECT_EQ(store.CorruptFiles().size(), static_cast<size_t>(c.setAside));
        EXPECT_TRUE(log.sink.Contains(c.warning));
        if (c.file == kFolder) {
            // Readable again later in the run: still not saved over with the backup's progress.
            fs::remove_all(store.FilePath());
            // 900 wood differs from the backup's 10 and from the 0, 1 and 2 saved below, so any
            // overwrite shows up in the text.
            WriteText(store.FilePath(), SaveFileWith(Record(900)));
        }
        // The empty text stands for "no regular file here". The same expression is used after the
        // saves, so a file that a refused save created would show as a difference too.
        const std::string file = fs::is_regular_file(store.FilePath()) ? ReadText(store.FilePath()) : "";
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(store.Save("GameData", Record(i)));
        // With the corrupt file and the unreadable backup this is 1 + 1 = 2; the three refused
        // saves must add nothing.
        EXPECT_EQ(Warnings(log.sink), c.setAside + 1) << "one warning, at the load";
        EXPECT_EQ(fs::is_regular_file(store.FilePath()) ? ReadText(store.FilePath()) : "", file);
        if (c.backup && c.backup != kFolder) {
            EXPECT_EQ(ReadText(store.BackupPath()), *c.backup);
        }
        if (c.setAside > 0) {
            EXPECT_EQ(ReadText(store.CorruptFiles()[0]), *c.file);
        }
    }
}

// Follows one store through a first save, a changed save, a repeated save and a save over a
// corrupt file, checking after each what the backup holds.
TEST(SaveFiles, EachSaveKeepsTheFileItReplacesAsTheBackup) {
    TempDir dir;
    game::FileSaveStore store{game::DataFolder(dir.path())};
    ASSERT_TRUE(store.Save("GameData", Record(1)));
    EXPECT_FALSE(fs::exists(store.BackupPath())) << "nothing was replaced";
    ASSERT_TRUE(store.Save("GameData", Record(2)));
    EXPECT_EQ(ReadText(store.BackupPath()), SaveFileWith(Record(1)));
    // If the repeated record were written again, the backup would turn into record 2 and record 1
    // would be lost.
    ASSERT_TRUE(store.Save("GameData", Record(2)));
    EXPECT_EQ(ReadText(store.BackupPath()), SaveFileWith(Record(1))) << "an unchanged save rewrites nothing";

    // A corrupt file is moved aside, not made the backup.
    WriteText(store.FilePath(), "{broken");
    eng::ScopedLogCapture log;
    ASSERT_TRUE(store.Save("GameData", Record(3)));
    // The backup is the last readable copy at this point, so replacing it with the broken text
    // would lose it.
    EXPECT_EQ(ReadText(store.BackupPath()), SaveFileWith(Record(1)));
    EXPECT_EQ(store.CorruptFiles().size(), 1u);
}

TEST(SaveFiles, AFullDiskWarnsOnceKeepsTheOldFileAndTheNextGoodSaveWarnsAgain) {
    TempDir dir;
    // The write function holds this by reference, so flipping it changes the behaviour of the
    // store already built.
    bool full = false;
    game::FileCalls calls;
    calls.write = [&](int fd, const void* data, size_t size) -> ssize_t {
        if (full) {
            // Fails the way the system call does, with -1 and the reason in errno.
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    };
    game::FileSaveStore store{game::DataFolder(dir.path()), calls};
    // Two good saves are needed to have both files: record 2 in the main file and record 1 in the
    // backup.
    ASSERT_TRUE(store.Save("GameData", Record(1)));
    ASSERT_TRUE(store.Save("GameData", Record(2)));
    const std::string file = ReadText(store.FilePath()), backup = ReadText(store.BackupPath());
    eng::ScopedLogCapture log;
    full = true;
    // Five different records, so none can be skipped as unchanged; all five fail, yet one warning
    // is expected.
    for (int i = 3; i < 8; ++i)
        EXPECT_FALSE(store.Save("GameData", Record(i)));
    EXPECT_EQ(Warnings(log.sink), 1);
    EXPECT_EQ(ReadText(store.FilePath()), file);
    EXPECT_EQ(ReadText(store.BackupPath()), backup);
    full = false;
    // A success in between ends the run of failures, so the next failure is reported again and the
    // total becomes 2.
    ASSERT_TRUE(store.Save("GameData", Record(8)));
    full = true;
    EXPECT_FALSE(store.Save("GameData", Record(9)));
    EXPECT_EQ(Warnings(log.sink), 2) << "a new failure after a success is news";
}

TEST(SaveFiles, AReadOnlyFolderKeepsTheGameGoingAndItsFilesAsTheyWere) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    // A subfolder, so its permissions can be changed without touching the temporary folder around
    // it.
    const fs::path data = dir.path() / "data";
    std::string before;
    {
        game::FileSaveStore first{game::DataFolder(data)};
        ASSERT_TRUE(first.Save("GameData", Record(1)));
        before = ReadText(first.FilePath());
    }
    // Read and execute without write: the files can still be listed and opened, but no entry can
    // be added, renamed or removed.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    game::FileSaveStore store{game::DataFolder(data)};
    eng::ScopedLogCapture log;
    EXPECT_FALSE(store.Save("GameData", Record(2)));
    EXPECT_FALSE(store.Save("GameData", Record(3)));
    EXPECT_EQ(Warnings(log.sink), 1);
    EXPECT_EQ(ReadText(data / "save.json"), before);
    // Gives write permission back, without which the file inside could not be deleted at clean-up.
    fs::permissions(data, fs::perms::owner_all);
}

}  // namespace
