// SPDX-License-Identifier: GPL-3.0-or-later
// Without libFuzzer: runs a fuzz target once on every file given, or on
// every file in the folders given, so that the seed corpus is a test of
// the ordinary build.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::filesystem::is_directory(argv[i]))
            std::ranges::copy(std::filesystem::directory_iterator(argv[i]), std::back_inserter(inputs));
        else
            inputs.emplace_back(argv[i]);
    }
    std::ranges::sort(inputs);
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
