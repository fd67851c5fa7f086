// Runs a fuzz target's entry point once on every file of the folders given. A seed that throws
// anything the target does not catch, or crashes, fails the run; so does a folder without seeds, so
// that a moved corpus cannot turn the test into one that checks nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> seeds;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec))
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
        if (seeds.empty()) {
            std::fprintf(stderr, "no seeds in %s\n", argv[i]);
            return 1;
        }
        for (const auto& seed : seeds) {
            std::ifstream in(seed, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            try {
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", seed.c_str(), e.what());
                return 1;
            } catch (...) {
                std::fprintf(stderr, "%s: an exception of unknown type\n", seed.c_str());
                return 1;
            }
        }
        std::printf("%s: every seed replayed\n", argv[i]);
    }
    return 0;
}
