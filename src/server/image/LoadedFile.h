// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/folder/FileStreams.h"

#include <cstdint>
#include <vector>

namespace torvane {

// A load from bytes read whole when it opened: a file of a disk image.
class LoadedFile final : public FileSource {
public:
    explicit LoadedFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(std::span<uint8_t> into) override;
    uint64_t BytesMoved() const override { return moved_; }

private:
    std::vector<uint8_t> bytes_;
    size_t moved_ = 0;
};

} // namespace torvane
