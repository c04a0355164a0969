// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "diskimage/DiskImage.h"
#include "server/TransferFile.h"

#include <memory>
#include <optional>
#include <string>

namespace torvane {

// A disk image as a host file: read whole, and changed only by putting a
// whole new image in its place.

// The image in the host file `hostPath`, of `family`; nullopt when the
// file cannot be read or holds no image of that family.
std::optional<DiskImage> ReadImageFile(const std::string& hostPath, const DiskFamily& family);

// The file that is to take the image file's place, beside it; null, with
// the error code in `error`, where the image may not be replaced whole (a
// read-only file, or a folder that takes no new file).
std::unique_ptr<TransferFile> BeginImageReplacement(const std::string& hostPath, int& error);
// Writes `image` into the replacement and puts it in the image file's
// place. Throws FileError; the image file then stays as it was.
void FinishImageReplacement(TransferFile& replacement, const DiskImage& image);
// Both at once: 0, or the error code when the image file stays as it was.
int ReplaceImageFile(const std::string& hostPath, const DiskImage& image);

} // namespace torvane
