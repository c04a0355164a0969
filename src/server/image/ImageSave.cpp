// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/image/ImageSave.h"

#include "diskimage/ImageChanges.h"
#include "diskimage/SectorChain.h"
#include "server/FileError.h"
#include "server/image/ImageFile.h"

namespace torvane {

ImageSave::ImageSave(std::string hostPath, const DiskFamily& family, std::string name, uint32_t room,
                     std::unique_ptr<TransferFile> replacement)
    : path_(std::move(hostPath)), family_(family), name_(std::move(name)), room_(room),
      replacement_(std::move(replacement))
{
}

void ImageSave::Write(std::span<const uint8_t> bytes)
{
    // The whole file so far is measured before bytes are added, so a write that does not fit adds
    // nothing.
    if (BlocksFor(data_.size() + bytes.size()) > room_)
        throw FileError::DiskFull();
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

// The image is read again: it may have changed on the PC while the C64 saved.
void ImageSave::Close()
{
    auto image = ReadImageFile(path_, family_);
    if (!image)
        throw FileError::AccessDenied();
    // The file goes into the image as read now, not as it was when the save began.
    switch (SaveFile(*image, name_, data_)) {
    case SaveResult::Saved: break;
    case SaveResult::DiskFull: throw FileError::DiskFull();
    case SaveResult::Refused: throw FileError::AccessDenied();
    }
    // If this throws, the image file is left as it was.
    FinishImageReplacement(*replacement_, *image);
}

} // namespace torvane
