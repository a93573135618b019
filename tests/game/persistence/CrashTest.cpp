// A kill at any instant of a save: a child process saves records in a loop and is
// killed with SIGKILL at a random moment, over and over. After every kill the
// stored record loads, whole, and is one the child wrote, never older than the
// last one loaded. STACKSTEAD_CRASH_KILLS sets the number of kills (200 by
// default; the longer run in the README uses 1000).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "PersistenceSupport.h"
#include "game/core/SaveStore.h"
#include "game/core/TestSupport.h"
#include "game/persistence/GameData.h"

namespace {

// Record n: every count and level derived from n, so that a record mixed from two
// writes cannot pass for one.
game::GameData Record(int n) {
    game::GameData data(game::InventorySaveData(n, n + 1, n + 2, n * 3, n % 7), game::PropertySaveData(),
                        game::WaveSaveData(n / 5), game::PlayerStatsSaveData(n % 3, n % 4, n % 5, n % 2 == 0, true));
    data.propertySaveData.Set(n % 16 - 1, n);
    return data;
}

// Each finished save is told through `done`, one byte a save, so the parent can
// let a chosen number of saves finish before it aims its kill, however slowly a
// loaded machine schedules the child.
[[noreturn]] void SaveForever(const std::filesystem::path& dir, int first, int done) {
    game::FileSaveStore store{game::DataFolder(dir)};
    for (int n = first;; ++n) {
        if (!store.Save("GameData", Record(n).ToJson())) _exit(2);
        if (::write(done, "s", 1) != 1) _exit(3);
    }
}

int Kills() {
    const char* text = std::getenv("STACKSTEAD_CRASH_KILLS");
    return text ? std::atoi(text) : 200;
}

TEST(SaveCrash, AKillAtAnyMomentLeavesAWholeRecordThatWasWritten) {
    testing_support::TempDir dir;
    // Kills land anywhere within about two saves after the ones waited for, however
    // fast this disk flushes.
    const auto saveTime = [] {
        testing_support::TempDir scratch;
        game::FileSaveStore store{game::DataFolder(scratch.path())};
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < 10; ++n)
            store.Save("GameData", Record(n).ToJson());
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 10;
    }();
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> micros(0, std::max(1000, static_cast<int>(saveTime.count()) * 2));
    std::uniform_int_distribution<int> finished(0, 2);
    int last = -1;  // the record loaded after the previous kill
    int loadedSome = 0;
    const int kills = Kills();
    for (int kill = 0; kill < kills; ++kill) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            SaveForever(dir.path(), last + 1, done[1]);
        }
        ::close(done[1]);
        // Some kills wait for whole saves first, so that records move on; the rest
        // of the aim is a random moment of the saves that follow.
        for (int saves = finished(random); saves > 0; --saves) {
            char byte = 0;
            ASSERT_EQ(::read(done[0], &byte, 1), 1) << "kill " << kill << ": the child stopped saving";
        }
        ::usleep(static_cast<useconds_t>(micros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        eng::ScopedLogCapture log;
        game::FileSaveStore store{game::DataFolder(dir.path())};
        std::string problem;
        const std::optional<std::string> text = store.LoadChecked("GameData", [&](const std::string& value) {
            game::GameData::FromJson(value, problem);
            return problem;
        });
        ASSERT_EQ(persistencetest::Warnings(log.sink), 0) << "kill " << kill << ": " << problem;
        if (!text) {
            ASSERT_EQ(last, -1) << "kill " << kill << ": a record written before is gone";
            continue;
        }
        const game::GameData loaded = *game::GameData::FromJson(*text, problem);
        const int n = loaded.inventorySaveData[game::ResourceType::Wood];
        ASSERT_GE(n, last) << "kill " << kill << ": an older record came back";
        ASSERT_EQ(loaded, Record(n)) << "kill " << kill << ": not a record that was written";
        loadedSome += n > last ? 1 : 0;
        last = n;
    }
    EXPECT_GT(loadedSome, kills / 10) << "kills should often land after a save or more";
    // The store that loaded last holds the folder: the temporary files of the
    // writes that the kills cut short are gone.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.size() << " left, " << left.front();
}

}  // namespace
