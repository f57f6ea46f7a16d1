// Replays every input kept for the fuzz targets (the faults found so far, in
// tests/fuzz_regressions/<target>/, and the seed corpus in fuzz/corpus/<target>/) through the
// same entry points the fuzzers use, so that a fixed fault stays fixed in the normal suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "support/ExpectLog.h"

namespace fs = std::filesystem;

namespace fuzz {
// Test names show the target by its name.
void PrintTo(const Target& target, std::ostream* os) {
    *os << target.name;
}
}  // namespace fuzz

namespace {

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const std::string& folder :
         {std::string(SLINGSLICE_SOURCE_DIR) + "/tests/fuzz_regressions/" + target,
          std::string(SLINGSLICE_SOURCE_DIR) + "/fuzz/corpus/" + target}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzRegression : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegression, EveryKeptInputPassesItsChecks) {
    const fuzz::Target& target = GetParam();
    const std::vector<fs::path> inputs = InputsOf(target.name);
    ASSERT_FALSE(inputs.empty()) << "no seed inputs for " << target.name;
    for (const fs::path& file : inputs) {
        // The inputs are faulty by design and each fault is logged: what matters here is that no
        // check fails and nothing breaks, not which lines a random input brings out.
        AllowLog errors(engine::LogLevel::Error);
        AllowLog warnings(engine::LogLevel::Warning);
        const std::string failure = target.run(ReadBytes(file));
        EXPECT_EQ(failure, "") << file.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(fuzz::Targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return info.param.name; });

}  // namespace
