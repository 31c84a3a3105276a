// A seeded mutation driver for the fuzz targets, used when the compiler has no libFuzzer. It takes the same
// options that the CI and the README give libFuzzer: `-runs=N`, `-seed=S`, `-max_len=L` and corpus folders (or
// single files). Every seed is run as it is, then N mutated inputs; a crash is the target's (abort, sanitizer).
// The inputs follow from the seed alone, so a crash is found again by the same command.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fragments that reach the readers' edges: out-of-range numbers, deep nesting, bad UTF-8, JSON punctuation.
const char* const kTokens[] = {"-1e400",     "1e999",
                               "null",       "true",
                               "\"",         "\\u0000",
                               "\\ud800",    "\xff",
                               "\xc0\xaf",   "[[[[[[[[",
                               "]]]]",       "{\"",
                               "\":",        ",",
                               "0",          "-0",
                               "2147483648", "4294967296",
                               "1.5",        "\"frame\"",
                               "\"values\"", "\"t\":\"float\"",
                               "\"k\":"};

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Mutate(Bytes& b, std::mt19937_64& rng, std::size_t maxLen) {
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 6);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:  // a random byte
                if (!b.empty()) b[pick(b.size())] = static_cast<std::uint8_t>(rng());
                break;
            case 2:  // insert a byte
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), static_cast<std::uint8_t>(rng()));
                break;
            case 3: {  // delete a range
                if (b.empty()) break;
                const std::size_t at = pick(b.size());
                const std::size_t n = 1 + pick(std::min<std::size_t>(16, b.size() - at));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 4: {  // repeat a range
                if (b.empty()) break;
                const std::size_t at = pick(b.size());
                const std::size_t n = 1 + pick(std::min<std::size_t>(32, b.size() - at));
                const Bytes part(b.begin() + static_cast<std::ptrdiff_t>(at),
                                 b.begin() + static_cast<std::ptrdiff_t>(at + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), part.begin(), part.end());
                break;
            }
            case 5: {  // insert a token
                const char* t = kTokens[pick(std::size(kTokens))];
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), t, t + std::strlen(t));
                break;
            }
            default:  // truncate
                if (!b.empty()) b.resize(pick(b.size()));
                break;
        }
    }
    if (b.size() > maxLen) b.resize(maxLen);
}

}  // namespace

int main(int argc, char** argv) {
    long long runs = 10000;
    unsigned long long seed = 1;
    std::size_t maxLen = 4096;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-runs=", 0) == 0)
            runs = std::stoll(a.substr(6));
        else if (a.rfind("-seed=", 0) == 0)
            seed = std::stoull(a.substr(6));
        else if (a.rfind("-max_len=", 0) == 0)
            maxLen = std::stoull(a.substr(9));
        else if (a.rfind("-", 0) == 0)
            continue;  // other libFuzzer options are ignored
        else if (std::filesystem::is_directory(a)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) corpus.push_back(ReadFile(f));
        } else {
            corpus.push_back(ReadFile(a));
        }
    }
    if (corpus.empty()) corpus.push_back({});
    std::mt19937_64 rng(seed);
    const auto run = [](const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); };
    long long done = 0;
    for (const Bytes& s : corpus) {
        run(s);
        ++done;
    }
    for (long long i = 0; i < runs; ++i) {
        Bytes input = corpus[static_cast<std::size_t>(rng() % corpus.size())];
        Mutate(input, rng, maxLen);
        run(input);
        ++done;
    }
    std::printf("Done %lld runs (seeded mutation, seed %llu)\n", done, seed);
    return 0;
}
