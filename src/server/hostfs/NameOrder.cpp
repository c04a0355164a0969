// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/hostfs/NameOrder.h"

#include "server/hostfs/NameCase.h"

#include <algorithm>
#include <array>

namespace torvane {

namespace {

bool SortsBefore(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Written out so that the compiler sees a byte-swapped load.
uint64_t BigEndian(const unsigned char* bytes)
{
    return uint64_t(bytes[0]) << 56 | uint64_t(bytes[1]) << 48 | uint64_t(bytes[2]) << 40 | uint64_t(bytes[3]) << 32 |
           uint64_t(bytes[4]) << 24 | uint64_t(bytes[5]) << 16 | uint64_t(bytes[6]) << 8 | uint64_t(bytes[7]);
}

NameKey KeyOf(std::string_view name, uint32_t index)
{
    unsigned char capitals[16] = {};
    const size_t length = std::min(name.size(), sizeof capitals);
    for (size_t i = 0; i < length; ++i)
        capitals[i] = static_cast<unsigned char>(UpperAscii(name[i]));
    return {{BigEndian(capitals), BigEndian(capitals + 8)}, index};
}

constexpr size_t KeyBytes = 16;

unsigned ByteOf(const NameKey& key, size_t position)
{
    return unsigned(key.head[position / 8] >> (56 - 8 * (position % 8))) & 0xFF;
}

// By the 16 bytes of the keys, one byte at a time from the last, each pass
// keeping the order of the one before (a radix sort). Bytes that all keys
// share, as numbered names share their start and extension, cost no pass:
// in a directory of such names this takes about half as long as sorting
// by comparison.
void SortByHeads(std::vector<NameKey>& keys)
{
    std::vector<std::array<uint32_t, 256>> counts(KeyBytes);
    for (const auto& key : keys)
        for (size_t position = 0; position < KeyBytes; ++position)
            ++counts[position][ByteOf(key, position)];
    std::vector<NameKey> sorted(keys.size());
    for (size_t position = KeyBytes; position-- > 0;) {
        const auto& count = counts[position];
        if (std::count(count.begin(), count.end(), uint32_t(keys.size())) == 1)
            continue;
        std::array<uint32_t, 256> next{};
        for (size_t byte = 1; byte < count.size(); ++byte)
            next[byte] = next[byte - 1] + count[byte - 1];
        for (const auto& key : keys)
            sorted[next[ByteOf(key, position)]++] = key;
        keys.swap(sorted);
    }
}

} // namespace

std::vector<NameKey> SortedNames(const std::deque<std::string>& names)
{
    std::vector<NameKey> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        keys.push_back(KeyOf(names[i], uint32_t(i)));
    SortByHeads(keys);
    // Names that share their first 16 capitals follow each other now.
    const auto sameHeads = [](const NameKey& a, const NameKey& b) {
        return a.head[0] == b.head[0] && a.head[1] == b.head[1];
    };
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if_not(run, keys.end(), [&](const NameKey& key) { return sameHeads(key, *run); });
        std::sort(run, end,
                  [&](const NameKey& a, const NameKey& b) { return SortsBefore(names[a.index], names[b.index]); });
        run = end;
    }
    return keys;
}

} // namespace torvane
