// The fuzz target's checked-in inputs replayed as an ordinary test, so that every build runs
// its comparison of the engine with the literal reading, not only the clang build that fuzzes:
// the portable and cross-compiled builds take code paths the fuzzing build never does.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

// The fuzz target; it aborts with a message when the two readings differ.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzCorpus, EveryInputReadsAlikeBothWays) {
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        ASSERT_TRUE(file.is_open());
        // Exactly sized, so that a sanitizer catches a read past the input's end.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        any = true;
    }
    EXPECT_TRUE(any) << "no input in " << FUZZ_CORPUS_DIR;
}

} // namespace
