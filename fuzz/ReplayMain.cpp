// fuzz_regressions: every input kept under fuzz/regressions/<target>/ (the crashes the fuzzers
// found, once fixed) and every seed under fuzz/corpus/<target>/, through its target's entry
// point, in any build. A broken invariant aborts with its report after the name of the input.
//
//   fuzz_regressions                      every target's folders
//   fuzz_regressions <target> <file>...   the given files through one target
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;
using fitrex::fuzz::PrepareQt;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"number_text", fitrex::fuzz::FuzzNumberText},
    {"text_lines", fitrex::fuzz::FuzzTextLines},
    {"data_file", fitrex::fuzz::FuzzDataFile},
    {"data_file_report", fitrex::fuzz::FuzzDataFileReport},
    {"csv_table", fitrex::fuzz::FuzzCsvTable},
    {"batch", fitrex::fuzz::FuzzBatch},
    {"comparison_plots", fitrex::fuzz::FuzzComparisonPlots},
    {"table_paste", fitrex::fuzz::FuzzTablePaste},
};

void Replay(const Target& target, const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "%s: %s\n", target.name, file.string().c_str());
    target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareQt();
    if (argc >= 3) {
        for (const Target& target : kTargets) {
            if (std::strcmp(target.name, argv[1]) == 0) {
                for (int i = 2; i < argc; ++i)
                    Replay(target, argv[i]);
                return 0;
            }
        }
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    const fs::path root = FITREX_FUZZ_DIR;
    int replayed = 0;
    for (const Target& target : kTargets) {
        const std::vector<fs::path> seeds = FilesIn(root / "corpus" / target.name);
        if (seeds.empty()) {
            std::fprintf(stderr, "no seed corpus for %s in %s\n", target.name, (root / "corpus").string().c_str());
            return 1;
        }
        for (const fs::path& folder : {root / "regressions" / target.name, root / "corpus" / target.name})
            for (const fs::path& file : FilesIn(folder)) {
                Replay(target, file);
                ++replayed;
            }
    }
    std::printf("%d inputs replayed, every invariant held\n", replayed);
    return 0;
}
