// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/Json.h"

#include <cmath>
#include <cstdio>

namespace torvane {

namespace {

// The length of the UTF-8 sequence that starts at `at`, 0 when it is not a
// valid one (overlong forms, surrogates and code points past U+10FFFF
// included).
size_t Utf8Length(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint32_t code = 0;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at
    // 0xC2; leads above 0xF4 would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid.
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        // Each continuation byte must have the form 10xxxxxx.
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to U+D800, a
    // surrogate; F4 90 80 80 decodes to 0x110000, past the limit.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string json = "\"";
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const size_t length = Utf8Length(text, at);
        if (length == 0) {
            json += "\\ufffd";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            // A valid multi-byte sequence is copied whole.
            json.append(text.substr(at, length));
        }
        at += length;
    }
    return json + "\"";
}

void JsonObject::Key(std::string_view key)
{
    // text_ starts as "{", so a size above 1 means a member is already present and needs a comma
    // first.
    if (text_.size() > 1)
        text_ += ',';
    text_ += JsonString(key);
    text_ += ':';
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view value)
{
    Key(key);
    text_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, int64_t value)
{
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, uint64_t value)
{
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, double value)
{
    Key(key);
    char number[32];
    // JSON has no NaN or infinity, so those values are written as 0.000; every number keeps three
    // decimals.
    std::snprintf(number, sizeof number, "%.3f", std::isfinite(value) ? value : 0.0);
    text_ += number;
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool value)
{
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json)
{
    Key(key);
    text_ += json;
    return *this;
}

JsonArray& JsonArray::AddRaw(std::string_view json)
{
    // As with the object, "[" alone means the array is still empty.
    if (text_.size() > 1)
        text_ += ',';
    text_ += json;
    return *this;
}

} // namespace torvane
