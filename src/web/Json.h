// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

// The JSON the page reads, written by hand: it is only ever written, never
// parsed, and holds strings, numbers, booleans, arrays and objects.

// `text` as a JSON string, quotes included. Host names are bytes: a byte
// that does not belong to valid UTF-8 shows as U+FFFD.
std::string JsonString(std::string_view text);

// An object built member by member: JsonObject().Add("a", 1).Text().
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    JsonObject& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, const std::string& value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, int64_t value);
    JsonObject& Add(std::string_view key, uint64_t value);
    JsonObject& Add(std::string_view key, int value) { return Add(key, int64_t(value)); }
    JsonObject& Add(std::string_view key, double value);
    JsonObject& Add(std::string_view key, bool value);
    // A member whose value is JSON already (an array, an object).
    JsonObject& AddRaw(std::string_view key, std::string_view json);
    std::string Text() const { return text_ + "}"; }

private:
    void Key(std::string_view key);
    std::string text_ = "{";
};

// An array of JSON values, each given as JSON.
class JsonArray {
public:
    JsonArray& AddRaw(std::string_view json);
    std::string Text() const { return text_ + "]"; }

private:
    std::string text_ = "[";
};

} // namespace torvane
