// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/ListingFormat.h"

namespace torvane {

namespace {

// Columns counted from the start of a listed line: the line number and the
// blank LIST prints after it come first.
constexpr size_t QuoteColumn = 5;
constexpr size_t TypeColumn = 24;
constexpr size_t TextLength = 27;
constexpr uint64_t CutLineNumbers = 0x10000;

size_t DigitsOf(unsigned number)
{
    size_t digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

void PadTo(std::string& text, size_t length)
{
    if (text.size() < length)
        text.append(length - text.size(), ' ');
}

// The title line's text begins after the load address, the link and the
// line number.
constexpr size_t TitleStart = 6;

} // namespace

std::string HostListTitle()
{
    return {ListHeader.begin() + TitleStart, ListHeader.end() - 1};
}

std::string HostListTotalText()
{
    return {ListTrailer.begin(), ListTrailer.end() - 3};
}

std::string ImageListTitle(const std::string& name, const std::string& id, const std::string& dosType)
{
    return "\x12\"" + name + "\" " + id + ' ' + dosType;
}

std::string ImageListTotalText()
{
    std::string text = " BLOCKS FREE.";
    PadTo(text, HostListTotalText().size());
    return text;
}

std::string ListEntryText(uint64_t blocks, std::string_view name, std::string_view type, bool locked, bool unclosed)
{
    const size_t lead = DigitsOf(unsigned(blocks % CutLineNumbers)) + 1;
    std::string text;
    PadTo(text, QuoteColumn > lead ? QuoteColumn - lead : 0);
    text += '"';
    text += name;
    text += '"';
    PadTo(text, TypeColumn - lead);
    if (blocks >= CutLineNumbers)
        text.back() = '!';
    else if (unclosed)
        text.back() = '*';
    text += type;
    if (locked)
        text += '<';
    PadTo(text, TextLength);
    text += '\0';
    return text;
}

std::optional<std::vector<BasicLine>> ProgramLines(std::span<const uint8_t> image)
{
    size_t at = 2; // the load address
    std::vector<BasicLine> lines;
    for (;;) {
        if (at + 2 > image.size())
            return std::nullopt;
        // The C64 takes a link whose high byte is 0 as the program's end.
        if (image[at + 1] == 0)
            return lines;
        if (at + 4 > image.size())
            return std::nullopt;
        BasicLine line;
        line.number = uint16_t(image[at + 2] | image[at + 3] << 8);
        at += 4;
        while (at < image.size() && image[at] != 0)
            line.text += char(image[at++]);
        if (at == image.size())
            return std::nullopt;
        ++at;
        lines.push_back(std::move(line));
    }
}

} // namespace torvane
