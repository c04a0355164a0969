// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/WebFiles.h"

#include "link/SystemError.h"
#include "server/FileError.h"
#include "server/hostfs/HostCalls.h"
#include "server/image/ImageFolder.h"
#include "web/WebAccess.h"
#include "web/WebNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace torvane {

namespace {

constexpr uint32_t EveryEntry = faHidden | faSysFile | faVolumeId | faDirectory;
// What a load from the C64 passes over.
constexpr uint32_t NotLoadable = faHidden | faSysFile | faDirectory;

// Maps error codes from the file layer and the system to HTTP statuses: not found, no such drive
// or not a folder give 404; an existing, busy or non-empty entry gives 409; a bad or too long name
// gives 400; denied, not permitted or read-only gives 403; a full disk gives 507. Any other code,
// known or not, falls through to 500.
int StatusOf(int error)
{
    if (error == HostNotFound || error == HostNoDrive || error == HostNotADirectory)
        return 404;
    if (error == HostExists || error == HostInUse || error == ENOTEMPTY)
        return 409;
    if (error == HostBadName || error == ENAMETOOLONG)
        return 400;
    if (error == HostAccessDenied || error == EPERM || error == EROFS)
        return 403;
    if (error == ENOSPC)
        return 507;
    return 500;
}

// A hidden name nobody else uses, for an upload under way.
std::string PartName()
{
    // RandomHex(8) yields 16 hex digits, so two uploads under way in one folder get different part
    // names, and the leading dot keeps the part file hidden.
    return ".torvane-upload-" + RandomHex(8);
}

WebOutcome Refused(int status, std::string reason)
{
    return {status, std::move(reason)};
}

// An image folder is told apart by its dynamic type alone; any other Folder counts as a host
// folder.
bool IsImage(const Folder& folder)
{
    return dynamic_cast<const ImageFolder*>(&folder) != nullptr;
}

// A disk image's entries show their names as host text, in which two
// stored names may look alike: the first that the listing showed as
// `name` is the one meant.
int EntryAsListed(const Folder& image, const std::string& name, SearchEntry& entry)
{
    // Walks the whole listing with every attribute, as List does, and stops at the first entry
    // whose shown name matches exactly.
    SearchRec rec;
    int error = image.SearchFirst(rec, "*", EveryEntry);
    while (error == 0 && rec.Name != name)
        error = image.SearchNext(rec);
    // The search is ended whether or not a match was found.
    image.SearchEnd(rec);
    // When the walk runs out, the search's non-zero error is returned and `entry` is left
    // untouched.
    if (error == 0)
        entry = rec;
    return error;
}

// What the server takes for a disk image: a file named as one, of one of
// its family's sizes.
std::string ImageKind(const SearchEntry& entry)
{
    // Folders never count; a file counts only when its name and its full size fit a known disk
    // family.
    const DiskFamily* family =
        (entry.Attr & faDirectory) == 0 ? FamilyOfImageFile(entry.Name, entry.FullSize) : nullptr;
    if (!family)
        return {};
    // The family's extension loses its first character and the rest is upper-cased, so an
    // extension such as ".d64" gives "D64".
    std::string kind(family->extension.substr(1));
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return kind;
}

} // namespace

WebOutcome FailedWith(int error, const std::string& what)
{
    return {StatusOf(error), what + ": " + SystemErrorText(error)};
}

// `files_` is a file layer built from the same served folder and drives as the server's, but it is
// a separate instance.
WebFiles::WebFiles(const ServerSettings& settings, const std::atomic<bool>& stopping)
    : files_(settings.servedFolder, settings.drives), stopping_(stopping)
{
}

StopCheck WebFiles::Stopping() const
{
    // The check reads the shared flag each time it is called; it captures `this`, so it must not
    // outlive this WebFiles.
    return [this] { return stopping_.load(); };
}

std::unique_ptr<Folder> WebFiles::FolderOf(const std::string& folder, Use use, WebOutcome& outcome) const
{
    // EntryIn with an empty entry gives the folder with a trailing separator ("/games" becomes
    // "/games/"), so Locate resolves the folder itself.
    auto located = files_.Locate(EntryIn(folder, ""));
    if (!located.folder) {
        outcome = FailedWith(located.error, folder);
        return nullptr;
    }
    // Names in an image are the C64's bytes, which the page shows only as
    // near as host text can: it reads an image and leaves changes to the C64.
    if (use == Use::Change && IsImage(*located.folder)) {
        outcome = Refused(403, folder + " is a disk image: the page only reads it; change it from the C64");
        return nullptr;
    }
    return std::move(located.folder);
}

std::unique_ptr<Folder> WebFiles::Find(const std::string& folder, const std::string& name, Use use, SearchEntry& entry,
                                       WebOutcome& outcome) const
{
    // The name is checked before the file system is touched at all.
    if (std::string refusal = EntryNameRefusal(name); !refusal.empty()) {
        outcome = Refused(400, refusal);
        return nullptr;
    }
    auto found = FolderOf(folder, use, outcome);
    if (!found)
        return nullptr;
    // Image entries are matched by their shown name; host folders look the name up directly.
    const int error = IsImage(*found) ? EntryAsListed(*found, name, entry) : found->Lookup(name, entry);
    if (error != 0) {
        outcome = FailedWith(error, name);
        return nullptr;
    }
    return found;
}

WebOutcome WebFiles::List(const std::string& folder, Listing& listing) const
{
    // The listing is reset first, so a failure leaves it empty.
    listing = {};
    WebOutcome outcome;
    const auto listed = FolderOf(folder, Use::Read, outcome);
    if (!listed)
        return outcome;
    listing.image = IsImage(*listed);
    SearchRec rec;
    int error = listed->SearchFirst(rec, "*.*", EveryEntry);
    // The loop ends on the first non-zero search result; that end is not reported, so the outcome
    // stays 200 once the folder opened.
    for (; error == 0; error = listed->SearchNext(rec))
        if (rec.Name != "." && rec.Name != "..")
            listing.entries.push_back({rec.Name, (rec.Attr & faDirectory) != 0, rec.FullSize, rec.ModifiedTime,
                                       (rec.Attr & faReadOnly) != 0, listing.image ? "" : ImageKind(rec)});
    listed->SearchEnd(rec);
    return outcome;
}

std::unique_ptr<FileSource> WebFiles::Open(const std::string& folder, const std::string& name, Entry& entry,
                                           WebOutcome& outcome) const
{
    SearchEntry found;
    const auto holder = Find(folder, name, Use::Read, found, outcome);
    if (!holder)
        return nullptr;
    // Folders, hidden and system entries are refused, the same ones a load from the C64 passes
    // over.
    if ((found.Attr & NotLoadable) != 0) {
        outcome = Refused(403, name + ": the C64 cannot load it either (a folder, a hidden or a special file)");
        return nullptr;
    }
    int error = 0;
    auto source = holder->OpenForLoad(found, Stopping(), error);
    if (!source) {
        outcome = FailedWith(error, name);
        return nullptr;
    }
    // Filled only on success; `folder` is false because folders were refused above.
    entry = {found.Name, false, found.FullSize, found.ModifiedTime, (found.Attr & faReadOnly) != 0, ImageKind(found)};
    return source;
}

std::unique_ptr<WebFiles::Upload> WebFiles::StartUpload(const std::string& folder, const std::string& name,
                                                        bool replace, WebOutcome& outcome) const
{
    // A new name has to pass the stricter rules for making entries, not only those for finding
    // one.
    if (std::string refusal = NewNameRefusal(name); !refusal.empty()) {
        outcome = Refused(400, refusal);
        return nullptr;
    }
    auto into = FolderOf(folder, Use::Change, outcome);
    if (!into)
        return nullptr;
    // Built with new because the constructor is private, which std::make_unique cannot reach. The
    // constructor creates the part file, and any failure is carried back in `failure_`.
    std::unique_ptr<Upload> upload(new Upload(*this, std::move(into), name, replace));
    if (!upload->sink_) {
        outcome = upload->failure_;
        return nullptr;
    }
    return upload;
}

WebOutcome WebFiles::MakeFolder(const std::string& folder, const std::string& name) const
{
    if (std::string refusal = NewNameRefusal(name); !refusal.empty())
        return Refused(400, refusal);
    WebOutcome outcome;
    const auto into = FolderOf(folder, Use::Change, outcome);
    if (!into)
        return outcome;
    const int error = into->MakeFolder(name);
    return error == 0 ? outcome : FailedWith(error, name);
}

WebOutcome WebFiles::Rename(const std::string& folder, const std::string& from, const std::string& to) const
{
    if (std::string refusal = NewNameRefusal(to); !refusal.empty())
        return Refused(400, refusal);
    WebOutcome outcome;
    SearchEntry entry;
    const auto holder = Find(folder, from, Use::Change, entry, outcome);
    if (!holder)
        return outcome;
    // The rename has the same folder as source and target, so an entry never leaves its folder.
    const int error = holder->Rename(entry, *holder, to);
    return error == 0 ? outcome : FailedWith(error, from);
}

WebOutcome WebFiles::Delete(const std::string& folder, const std::string& name, bool protectDeleting) const
{
    // Refused before any lookup, so the name is not checked either.
    if (protectDeleting)
        return Refused(403, "\"Protect deleting\" is on: nothing is deleted, from the C64 or from here");
    WebOutcome outcome;
    SearchEntry entry;
    const auto holder = Find(folder, name, Use::Change, entry, outcome);
    if (!holder)
        return outcome;
    const int error = holder->Delete(entry);
    return error == 0 ? outcome : FailedWith(error, name);
}

WebFiles::Upload::Upload(const WebFiles& files, std::unique_ptr<Folder> folder, std::string name, bool replace)
    : files_(files), folder_(std::move(folder)), name_(std::move(name)), replace_(replace), partName_(PartName())
{
    int error = 0;
    // The sink writes the hidden part file; `name_` is used only when Finish renames it.
    sink_ = folder_->CreateForSave(partName_, files_.Stopping(), error);
    if (!sink_)
        failure_ = FailedWith(error, name_);
}

WebFiles::Upload::~Upload()
{
    Discard();
}

bool WebFiles::Upload::Write(std::span<const char> bytes)
{
    if (!sink_)
        return false;
    try {
        sink_->Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return true;
    } catch (const FileError& error) {
        // A full disk is reported as ENOSPC, so StatusOf gives 507; any other failure keeps its
        // own code.
        failure_ = FailedWith(error.IsDiskFull() ? ENOSPC : error.Code(), name_);
        // Dropping the sink and the part makes later Write calls return false and Finish return
        // this failure.
        Discard();
        return false;
    }
}

WebOutcome WebFiles::Upload::Finish()
{
    if (!sink_)
        return failure_;
    try {
        sink_->Close();
    } catch (const FileError& error) {
        failure_ = FailedWith(error.IsDiskFull() ? ENOSPC : error.Code(), name_);
        Discard();
        return failure_;
    }
    // The sink is released before the part is renamed or copied.
    sink_.reset();
    SearchEntry part;
    // Rename needs the part's SearchEntry, hence the lookup.
    int error = folder_->Lookup(partName_, part);
    if (error == 0)
        error = folder_->Rename(part, *folder_, name_);
    // The rename refused an existing name and replacing was asked for: the part is copied over the
    // old file in 64 KiB blocks, and the part is deleted below.
    if (error == HostExists && replace_) {
        // Its content takes the old file's place whole, as a save's does.
        error = 0;
        auto source = folder_->OpenForLoad(part, files_.Stopping(), error);
        // The target is created only if the source opened; if either fails, `error` keeps its code
        // and the loop never runs.
        auto target = source ? folder_->CreateForSave(name_, files_.Stopping(), error) : nullptr;
        try {
            std::array<uint8_t, 65536> block;
            while (target) {
                const size_t got = source->Read(block);
                // A read of 0 bytes ends the copy.
                if (got == 0)
                    break;
                target->Write(std::span(block).first(got));
            }
            if (target)
                target->Close();
        } catch (const FileError& failed) {
            error = failed.IsDiskFull() ? ENOSPC : failed.Code();
        }
    } else if (error == HostExists) {
        // Without `replace`, the part is removed and the answer is 409.
        Discard();
        return Refused(409, name_ + " exists already: replace it?");
    }
    // After a successful rename the part name no longer exists, so this deletes nothing; after a
    // copy or a failure it deletes the part.
    Discard();
    return error == 0 ? WebOutcome{} : FailedWith(error, name_);
}

// Removes the hidden file, if it is still there.
void WebFiles::Upload::Discard()
{
    // Clearing `partName_` makes the later calls from Write, Finish and the destructor do nothing
    // once the part has been handled.
    sink_.reset();
    if (partName_.empty())
        return;
    SearchEntry part;
    if (folder_->Lookup(partName_, part) == 0)
        folder_->Delete(part);
    partName_.clear();
}

} // namespace torvane
