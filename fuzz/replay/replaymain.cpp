// The main of a fuzz target built as an ordinary test: every file of the
// corpus folders given on the command line goes once through the target's
// LLVMFuzzerTestOneInput, in name order. A target that finds a fault traps
// or aborts, which fails the test; the sanitizers of the build watch the
// rest. The file about to run is printed first, so a failure names it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int index = 1; index < argc; ++index) {
        const std::filesystem::path folder = argv[index];
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "No corpus folder: %s\n", folder.c_str());
            return 2;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "The corpus is empty\n");
        return 2;
    }
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s\n", file.c_str());
        // An empty buffer still gets a valid pointer, as libFuzzer gives.
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
