// Bytes as save.json: read, written over, read back. A value that was saved
// must read back, and a file that could not be parsed must be kept aside,
// byte for byte, before it is replaced.

#include <cstddef>
#include <cstdint>

#include "game/core/SaveStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzz_support::FreshFolder("data");
    game::FileSaveStore store{game::DataFolder(folder)};
    fuzz_support::WriteBytes(store.FilePath(), data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);

    store.Load("level", "none");
    store.HasKey("coins");
    if (!store.Save("level", "3")) return 0;
    if (store.Load("level", "none") != "3") fuzz_support::Violated("a saved value does not read back");
    // Whatever the set-aside files are called, their names start with this.
    const std::string aside = std::string(game::FileSaveStore::kFileName) + game::FileSaveStore::kCorruptSuffix;
    bool setAside = false, kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(aside, 0) != 0) continue;
        setAside = true;
        kept = kept || fuzz_support::ReadBytes(entry.path()) == before;
    }
    if (setAside && !kept) fuzz_support::Violated("the file set aside is not the file that was there");
    return 0;
}
