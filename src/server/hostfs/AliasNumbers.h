// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace torvane {

// Numbers as runs of consecutive ones, so that a search for a free number
// steps over a whole run at once.
class NumberRuns {
public:
    void Take(uint64_t number);
    // The smallest number not taken, `from` or above.
    uint64_t FirstFreeFrom(uint64_t from) const;

private:
    std::map<uint64_t, uint64_t> runs_; // first number -> last number
};

// The numbered aliases of one directory ("LONGNA~1.PRG"), handed out in the
// directory's order: each stem and extension goes on from the number it
// was given last, to the first number whose alias no 8.3 name of the
// directory and no earlier alias has taken.
class AliasNumbers {
public:
    // An 8.3 name of the directory, in capitals: no alias may equal it.
    void Reserve(std::string_view shortName);
    // `stem`: one to six characters; `suffix`: "" or "." and the extension.
    std::string Next(std::string_view stem, std::string_view suffix);

private:
    // Where the numbers of one stem and suffix have got to.
    struct Stem {
        uint64_t last = 0;          // the number given last
        uint64_t widthEnd = 0;      // the first number with more digits than those `runs` is for
        std::string head;           // the stem cut to make room for them, and "~"
        NumberRuns* runs = nullptr; // those taken; none when nothing is in the way
        bool shared = false;        // whether the numbers given go into `runs` for other stems
    };

    // The numbers taken, by the text of an alias with its number left out
    // ("LONGN~.PRG"): the number stands after the last "~", so the text
    // and the number name one alias. Kept as runs, so that a stem whose
    // next numbers others took steps over them at once. 8.3 names with a
    // number no alias would write ("~0", "~007") are not in it.
    std::unordered_map<std::string, NumberRuns> taken_;
    std::unordered_map<std::string, Stem> stems_; // by stem and suffix
    // The stem asked for last: a directory's names of one stem mostly
    // follow each other.
    std::string currentStem_, currentSuffix_;
    Stem* current_ = nullptr;
};

} // namespace torvane
