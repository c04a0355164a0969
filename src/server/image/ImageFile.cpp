// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/image/ImageFile.h"

#include "server/FileError.h"

#include <algorithm>
#include <vector>

namespace torvane {

namespace {

// More than the largest image of a family: reading stops there, however
// large the file is.
uint64_t ReadLimit(const DiskFamily& family)
{
    // One byte past the largest shape's size, so a file bigger than every shape reads as longer
    // than any of them instead of being cut to a size that fits.
    uint64_t largest = 0;
    for (const ImageShape& shape : family.shapes)
        largest = std::max(largest, ImageSizeOf(family, shape));
    return largest + 1;
}

} // namespace

std::optional<DiskImage> ReadImageFile(const std::string& hostPath, const DiskFamily& family)
{
    TransferFile file;
    if (!file.OpenForLoad(hostPath))
        return std::nullopt;
    // Zero-filled to the limit, then shrunk to what was read.
    std::vector<uint8_t> bytes(ReadLimit(family));
    size_t length = 0;
    try {
        while (length < bytes.size()) {
            // Read may give fewer bytes than asked; the loop goes on until it gives 0 or the limit
            // is reached.
            const size_t got = file.Read(std::span(bytes).subspan(length));
            if (got == 0)
                break;
            length += got;
        }
    } catch (const FileError&) {
        // A failed read gives no image, as a failed open does.
        return std::nullopt;
    }
    bytes.resize(length);
    return DiskImage::Open(family, std::move(bytes));
}

std::unique_ptr<TransferFile> BeginImageReplacement(const std::string& hostPath, int& error)
{
    auto file = std::make_unique<TransferFile>();
    if (!file->CreateReplacement(hostPath)) {
        // On failure the error comes from the file and no file is returned.
        error = file->OpenError();
        return nullptr;
    }
    return file;
}

void FinishImageReplacement(TransferFile& replacement, const DiskImage& image)
{
    // Write and Close may throw FileError; ReplaceImageFile turns it into a code.
    replacement.Write(image.Bytes());
    replacement.Close();
}

int ReplaceImageFile(const std::string& hostPath, const DiskImage& image)
{
    int error = 0;
    const auto replacement = BeginImageReplacement(hostPath, error);
    if (!replacement)
        return error;
    try {
        FinishImageReplacement(*replacement, image);
    } catch (const FileError& failure) {
        // The exception's code is the result; 0 means the image was written and the file closed.
        return failure.Code();
    }
    return 0;
}

} // namespace torvane
