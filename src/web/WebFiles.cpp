#include "web/WebFiles.h"

#include "link/SystemError.h"
#include "server/FileError.h"
#include "server/hostfs/HostCalls.h"
#include "web/WebAccess.h"
#include "web/WebNames.h"

#include <array>
#include <cerrno>

namespace torvane {

namespace {

constexpr uint32_t EveryEntry = faHidden | faSysFile | faVolumeId | faDirectory;
// What a load from the C64 passes over.
constexpr uint32_t NotLoadable = faHidden | faSysFile | faDirectory;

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
    return ".torvane-upload-" + RandomHex(8);
}

WebOutcome Refused(int status, std::string reason)
{
    return {status, std::move(reason)};
}

} // namespace

WebOutcome FailedWith(int error, const std::string& what)
{
    return {StatusOf(error), what + ": " + SystemErrorText(error)};
}

WebFiles::WebFiles(const ServerSettings& settings, const std::atomic<bool>& stopping)
    : files_(settings.servedFolder, settings.drives), stopping_(stopping)
{
}

StopCheck WebFiles::Stopping() const
{
    return [this] { return stopping_.load(); };
}

std::unique_ptr<Folder> WebFiles::FolderOf(const std::string& folder, WebOutcome& outcome) const
{
    auto located = files_.Locate(EntryIn(folder, ""));
    if (!located.folder)
        outcome = FailedWith(located.error, folder);
    return std::move(located.folder);
}

std::unique_ptr<Folder> WebFiles::Find(const std::string& folder, const std::string& name, SearchEntry& entry,
                                       WebOutcome& outcome) const
{
    if (std::string refusal = EntryNameRefusal(name); !refusal.empty()) {
        outcome = Refused(400, refusal);
        return nullptr;
    }
    auto found = FolderOf(folder, outcome);
    if (!found)
        return nullptr;
    if (const int error = found->Lookup(name, entry)) {
        outcome = FailedWith(error, name);
        return nullptr;
    }
    return found;
}

WebOutcome WebFiles::List(const std::string& folder, std::vector<Entry>& entries) const
{
    entries.clear();
    WebOutcome outcome;
    const auto listed = FolderOf(folder, outcome);
    if (!listed)
        return outcome;
    SearchRec rec;
    int error = listed->SearchFirst(rec, "*.*", EveryEntry);
    for (; error == 0; error = listed->SearchNext(rec))
        if (rec.Name != "." && rec.Name != "..")
            entries.push_back({rec.Name, (rec.Attr & faDirectory) != 0, rec.FullSize, rec.ModifiedTime,
                               (rec.Attr & faReadOnly) != 0});
    listed->SearchEnd(rec);
    return outcome;
}

std::unique_ptr<FileSource> WebFiles::Open(const std::string& folder, const std::string& name, Entry& entry,
                                           WebOutcome& outcome) const
{
    SearchEntry found;
    const auto holder = Find(folder, name, found, outcome);
    if (!holder)
        return nullptr;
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
    entry = {found.Name, false, found.FullSize, found.ModifiedTime, (found.Attr & faReadOnly) != 0};
    return source;
}

std::unique_ptr<WebFiles::Upload> WebFiles::StartUpload(const std::string& folder, const std::string& name,
                                                        bool replace, WebOutcome& outcome) const
{
    if (std::string refusal = NewNameRefusal(name); !refusal.empty()) {
        outcome = Refused(400, refusal);
        return nullptr;
    }
    auto into = FolderOf(folder, outcome);
    if (!into)
        return nullptr;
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
    const auto into = FolderOf(folder, outcome);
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
    const auto holder = Find(folder, from, entry, outcome);
    if (!holder)
        return outcome;
    const int error = holder->Rename(entry, *holder, to);
    return error == 0 ? outcome : FailedWith(error, from);
}

WebOutcome WebFiles::Delete(const std::string& folder, const std::string& name, bool protectDeleting) const
{
    if (protectDeleting)
        return Refused(403, "\"Protect deleting\" is on: nothing is deleted, from the C64 or from here");
    WebOutcome outcome;
    SearchEntry entry;
    const auto holder = Find(folder, name, entry, outcome);
    if (!holder)
        return outcome;
    const int error = holder->Delete(entry);
    return error == 0 ? outcome : FailedWith(error, name);
}

WebFiles::Upload::Upload(const WebFiles& files, std::unique_ptr<Folder> folder, std::string name, bool replace)
    : files_(files), folder_(std::move(folder)), name_(std::move(name)), replace_(replace), partName_(PartName())
{
    int error = 0;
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
        failure_ = FailedWith(error.IsDiskFull() ? ENOSPC : error.Code(), name_);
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
    sink_.reset();
    SearchEntry part;
    int error = folder_->Lookup(partName_, part);
    if (error == 0)
        error = folder_->Rename(part, *folder_, name_);
    if (error == HostExists && replace_) {
        // Its content takes the old file's place whole, as a save's does.
        error = 0;
        auto source = folder_->OpenForLoad(part, files_.Stopping(), error);
        auto target = source ? folder_->CreateForSave(name_, files_.Stopping(), error) : nullptr;
        try {
            std::array<uint8_t, 65536> block;
            while (target) {
                const size_t got = source->Read(block);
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
        Discard();
        return Refused(409, name_ + " exists already: replace it?");
    }
    Discard();
    return error == 0 ? WebOutcome{} : FailedWith(error, name_);
}

// Removes the hidden file, if it is still there.
void WebFiles::Upload::Discard()
{
    sink_.reset();
    if (partName_.empty())
        return;
    SearchEntry part;
    if (folder_->Lookup(partName_, part) == 0)
        folder_->Delete(part);
    partName_.clear();
}

} // namespace torvane
