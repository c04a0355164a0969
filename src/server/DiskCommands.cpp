// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemError.h"
#include "server/NamedChanges.h"
#include "server/RequestName.h"
#include "server/Server.h"
#include "server/hostfs/HostCalls.h"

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
    const C64Name text = RequestName(packets_.RxPacket);
    const auto command = ParseDiskCommand(text);
    if (!command) {
        AnswerCommand(ptError);
        Explain("Not a disk command: " + text.text.substr(0, ShortStringLength));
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
        Explain("Unknown disk command " + std::string(1, char(Command.letter)) + ":");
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
    const int error = files_.ChangeDirectory(path);
    if (error == 0) {
        AnswerCommand(ptOk);
        return;
    }
    LogLine("Error changing dir to: " + path);
    AnswerCommand(ptError);
    Explain(SystemErrorText(error));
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
        Explain("No such drive: " + drive.substr(0, 2));
        return;
    }
    const int error = files_.ChangeDirectory(drive);
    AnswerCommand(error == 0 ? ptOk : ptError);
    if (error == HostNoDrive)
        Explain("No drive " + drive.substr(0, 2) + " is served; --drive " + drive.substr(0, 1) + "=FOLDER serves one");
    else if (error != 0)
        Explain(SystemErrorText(error));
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
    const auto [folder, namePattern, locateError] = files_.Locate(pattern);
    SearchRec found;
    int searched = folder ? folder->SearchFirst(found, namePattern, EveryEntry) : locateError;
    // "." and ".." are never what a scratch means: "S:*" takes the first
    // real entry.
    while (searched == 0 && (found.Name == "." || found.Name == ".."))
        searched = folder->SearchNext(found);
    if (folder)
        folder->SearchEnd(found);
    if (searched != 0) {
        LogLine("File/dir not found...");
        AnswerCommand(ptDeleteError);
        Explain(SystemErrorText(searched));
        return;
    }
    const std::string target = pattern.text.substr(0, pattern.text.size() - namePattern.text.size()) + found.Name;
    const int error = folder->Delete(found);
    if (error == 0) {
        AnswerCommand(ptOk);
        Explain("Deleted " + target);
        return;
    }
    LogLine("Delete error: " + target);
    AnswerCommand(ptDeleteError);
    Explain(target + " not deleted: " + SystemErrorText(error));
}

void Server::DiskMakeDir(C64Name path)
{
    path = WithBackslashes(std::move(path));
    const int error = MakeFolderNamed(files_, path);
    AnswerCommand(error == 0 ? ptOk : ptError);
    if (error != 0)
        Explain(path.text + " not made: " + SystemErrorText(error));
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
    const int error = RenameNamed(files_, oldName, newName);
    if (error == 0) {
        AnswerCommand(ptOk);
        return;
    }
    LogLine("Rename Error!");
    AnswerCommand(ptRenameError);
    Explain(oldName.text + " not renamed: " + SystemErrorText(error));
}

} // namespace torvane
