// The fuzz targets' driver for the test suite, in place of libFuzzer's: runs the target's
// entry point once over every input named on its command line (a file, or a folder whose
// every file is one, in name order), so that a corpus is replayed by any compiler, with or
// without the sanitizers. Each input is named before it runs: one that trips a check of
// the target aborts the process with its name last in the output. libFuzzer's own flags
// (arguments starting with "-") are passed over. Fails when there is no input at all, so
// that a corpus folder that is missing or emptied cannot pass.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool CollectInputs(const std::string& arg, std::vector<fs::path>& inputs)
{
    std::error_code ec;
    if (fs::is_regular_file(arg, ec)) {
        inputs.emplace_back(arg);
        return true;
    }
    if (!fs::is_directory(arg, ec)) {
        std::fprintf(stderr, "replay: no such input or folder: %s\n", arg.c_str());
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(arg, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return !ec;
}

}

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size))
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < *argc; i++) {
        std::string arg = (*argv)[i];
        if (arg.empty() || arg[0] == '-')
            continue;
        if (!CollectInputs(arg, inputs))
            return 1;
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs to replay\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::printf("replaying %s\n", input.c_str());
        std::fflush(stdout);
        std::ifstream in(input, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        callback(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
