// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace torvane::test {

// Bytes({0x10, 0xEF}) without a cast at every value.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    // Each value is cut to its low 8 bits, so 0x110 becomes 0x10.
    std::vector<uint8_t> bytes;
    for (const int v : values)
        bytes.push_back(uint8_t(v));
    return bytes;
}

// These are the text's bytes as they stand, with no terminating zero.
inline std::vector<uint8_t> AsBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The parts are joined in the order given, and empty parts add nothing.
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace torvane::test
