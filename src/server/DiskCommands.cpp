#include "server/NamedChanges.h"
#include "server/RequestName.h"
#include "server/Server.h"

#include <algorithm>

namespace torvane {

namespace {

// Every reply to the C64 must get through in this time.
constexpr uint16_t ReplyTimeoutMs = 1000;
// The log shows a command as a short string.
constexpr size_t ShortStringLength = 255;
// A scratch may find entries of every kind.
constexpr uint32_t EveryEntry = faHidden | faSysFile | faVolumeId | faDirectory;

// The C64 separates folders with "/", the names the server takes with "\".
C64Name WithBackslashes(C64Name name)
{
    std::replace(name.text.begin(), name.text.end(), '/', '\\');
    return name;
}

} // namespace

// A command that is not a letter, a colon and an argument is refused
// before any title or log line.
void Server::CommandParse()
{
    const auto command = ParseDiskCommand(RequestName(packets_.RxPacket));
    if (!command) {
        AnswerCommand(ptError);
        State = ssWaitCommand;
        return;
    }
    Command = *command;
    State = ssCommandRun;
}

void Server::CommandRun()
{
    const std::string& argument = Command.argument.text;
    switch (Command.letter) {
    case 'c':
        if (argument.size() >= 2 && argument[1] == ':')
            RunCommand("Changing disk drive ...", "Changing disk drive to: ", &Server::DiskChangeDrive);
        else
            RunCommand("Changing directory...", "Changing dir path to: ", &Server::DiskChangeDir);
        break;
    case 's': RunCommand("Deleting...", "Deleting file: ", &Server::DiskScratch); break;
    case 'm': RunCommand("Making directory...", "Making directory: ", &Server::DiskMakeDir); break;
    case 'r': RunCommand("Renaming...", {}, &Server::DiskRename); break; // it logs its own line
    default:
        // Answered, so that the C64 is not left waiting for a reply.
        AnswerCommand(ptError);
        break;
    }
    State = ssWaitCommand;
}

void Server::RunCommand(std::string_view activity, std::string_view logPrefix, void (Server::*routine)(C64Name))
{
    ShowStatus(activity);
    if (!logPrefix.empty())
        LogLine((std::string(logPrefix) + Command.argument.text).substr(0, ShortStringLength));
    (this->*routine)(Command.argument);
}

void Server::AnswerCommand(TPacketType reply)
{
    packets_.SendStatus(reply, ReplyTimeoutMs);
}

void Server::DiskChangeDir(C64Name name)
{
    std::string path = WithBackslashes(std::move(name)).text;
    if (path.empty())
        path.push_back('\\'); // the root of the current drive
    if (files_.ChangeDirectory(path)) {
        AnswerCommand(ptOk);
        return;
    }
    LogLine("Error changing dir to: " + path);
    AnswerCommand(ptError);
}

// "d:", "d:games", "d:\games": the letter's current folder or a path on it.
// The argument keeps its "/", which the host layer takes as "\".
void Server::DiskChangeDrive(C64Name name)
{
    std::string drive = std::move(name.text);
    if (drive[0] >= 'a' && drive[0] <= 'z')
        drive[0] = char(drive[0] - 'a' + 'A');
    // Not a drive: answered, so that the C64 is not left waiting.
    if (drive[0] < 'A' || drive[0] > 'Z') {
        AnswerCommand(ptError);
        return;
    }
    AnswerCommand(files_.ChangeDirectory(drive) ? ptOk : ptError);
}

// Removes the first entry the pattern matches, and only that one.
void Server::DiskScratch(C64Name pattern)
{
    // Read anew for every delete: the operator may switch it while serving.
    if (op_.settings.ProtectDeleting()) {
        LogLine("Can't delete! Protected deleting!!!");
        AnswerCommand(ptDeleteError);
        return;
    }
    pattern = WithBackslashes(std::move(pattern));
    const auto [folder, namePattern, error] = files_.Locate(pattern);
    SearchRec found;
    bool matched = folder && folder->SearchFirst(found, namePattern, EveryEntry) == 0;
    // "." and ".." are never what a scratch means: "S:*" takes the first
    // real entry.
    while (matched && (found.Name == "." || found.Name == ".."))
        matched = folder->SearchNext(found) == 0;
    if (folder)
        folder->SearchEnd(found);
    if (!matched) {
        LogLine("File/dir not found...");
        AnswerCommand(ptDeleteError);
        return;
    }
    if (folder->Delete(found)) {
        AnswerCommand(ptOk);
        return;
    }
    LogLine("Delete error: " + pattern.text.substr(0, pattern.text.size() - namePattern.text.size()) + found.Name);
    AnswerCommand(ptDeleteError);
}

void Server::DiskMakeDir(C64Name path)
{
    AnswerCommand(MakeFolderNamed(files_, WithBackslashes(std::move(path))) ? ptOk : ptError);
}

// "new=old"; either name may be empty, which the file system refuses.
void Server::DiskRename(C64Name names)
{
    const size_t equals = names.text.find('=');
    if (equals == std::string::npos) {
        AnswerCommand(ptRenameError);
        return;
    }
    names = WithBackslashes(std::move(names));
    const C64Name newName = names.Part(0, equals);
    const C64Name oldName = names.Part(equals + 1);
    LogLine("Renaming file " + oldName.text + " to " + newName.text);
    if (RenameNamed(files_, oldName, newName)) {
        AnswerCommand(ptOk);
        return;
    }
    LogLine("Rename Error!");
    AnswerCommand(ptRenameError);
}

} // namespace torvane
