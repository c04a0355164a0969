// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/DiskFamily.h"
#include "server/TransferFile.h"
#include "server/folder/FileStreams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvane {

// A save into a disk image. The blocks wait in memory; at Close the file
// goes into the image as it is then, and the whole new image takes the
// image file's place. A save broken off leaves the image as it was.
class ImageSave final : public FileSink {
public:
    // `room` is the blocks the save may fill; `replacement` the file that
    // is to take the image file's place.
    ImageSave(std::string hostPath, const DiskFamily& family, std::string name, uint32_t room,
              std::unique_ptr<TransferFile> replacement);

    // Throws FileError::DiskFull() for a block that no longer fits.
    void Write(std::span<const uint8_t> bytes) override;
    // Throws FileError::DiskFull() when the image has no room for the file
    // any more, FileError::AccessDenied() when it takes it no more (it was
    // changed on the PC meanwhile), or the error of the replacement.
    void Close() override;
    uint64_t BytesMoved() const override { return data_.size(); }

private:
    std::string path_;
    const DiskFamily& family_;
    std::string name_;
    uint32_t room_;
    std::unique_ptr<TransferFile> replacement_;
    std::vector<uint8_t> data_;
};

} // namespace torvane
