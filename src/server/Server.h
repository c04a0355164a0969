// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/Link.h"
#include "packet/PacketLayer.h"
#include "server/FileError.h"
#include "server/ListingImage.h"
#include "server/ParsedCommand.h"
#include "server/ServerOperator.h"
#include "server/ServerState.h"
#include "server/folder/FileStreams.h"
#include "server/hostfs/HostFileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace torvane {

// The file server: a state machine turned one step per call. The handlers
// of each subsystem live in their own file (ServerLoop.cpp for the frame
// and the request states, Transfers.cpp for loads and saves, Listing.cpp
// for the directory listing, DiskCommands.cpp for disk commands).
class Server {
public:
    // Logs the link's port notices for as long as it lives.
    Server(const ServerOperator& op, Link& link, PacketLayer& packets, HostFileSystem& files);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The Start button: opens the chosen port and serves until the user
    // aborts, then closes the main window. False when the port could not
    // be opened. Errors from the port set-up or from file operations
    // propagate to the caller.
    bool Start();
    // Runs the handler of the current state once.
    void Step();

    // What may be seen of the server from outside: the state it will run
    // next, whether a load or save holds a file open, and the last listing.
    TServerState CurrentState() const { return State; }
    bool TransferOpen() const { return XferSource != nullptr || XferSink != nullptr; }
    std::span<const uint8_t> LastListing() const { return Listing.Image(); }

private:
    // The operator's output; LogLine processes pending messages after the line.
    void LogLine(const std::string& text);
    // The product's title followed by what the server is doing.
    void ShowStatus(std::string_view activity);
    void SetProgressPosition(int position);
    void SetProgressEnabled(bool enabled);
    // Tells the operator why the line logged last came out as it did.
    void Explain(const std::string& reason);
    // Asked while a file does not answer: the user's stop, after the
    // pending messages.
    bool StopRequested();

    bool OpenChosenPort();
    void ResumeAfterLostDevice();
    void WaitCommand();
    void ReadRequest();

    // Transfers.cpp
    enum class TransferReply { Aborted, Good, Bad };
    TransferReply ReceiveTransferReply();
    // The transfer is complete: closes the file (a save's new content takes
    // the old file's place) and goes back to waiting for a command.
    void EndTransfer();
    // The transfer was broken off: a save over an existing file leaves it
    // as it was. Goes back to waiting for a command.
    void BreakOffTransfer();
    // A block that cannot be read or written: the C64 is answered ptError
    // in its place, the log says why, a save's old file stays as it was,
    // and the server goes back to waiting for a command.
    void FailTransfer(const std::string& reason);
    std::string SaveFailure(const FileError& error) const;
    // Tells the observer that a load or save reached its ptEnd and ended.
    void ReportTransferFinished();
    void AnswerOpen(bool opened, TServerState next);
    // What a load and a listing share: the wait for the C64's next request,
    // and the sending of the next block from a file or the listing.
    using BlockSource = std::function<size_t(std::span<uint8_t> into)>;
    enum class OnEnd { KeepWaiting, Stop };
    void AwaitBlockRequest(TServerState sendBlock, OnEnd onEnd);
    enum class BlockSent { Data, End, Nothing };
    BlockSent SendNextBlock(const BlockSource& source, TServerState awaitRequest);
    void LoadName();
    void OpenForLoad();
    void LoadAwait();
    void LoadBlock();
    void SaveName();
    void OpenForSave();
    void SaveAwait();
    void SaveAck();

    // Listing.cpp
    void ListBuild();
    void ListAwait();
    void ListChunk();
    // DiskCommands.cpp
    void CommandParse();
    void CommandRun();
    // Shows the title, logs the prefix with the argument, runs the routine.
    void RunCommand(std::string_view activity, std::string_view logPrefix, void (Server::*routine)(C64Name));
    void AnswerCommand(TPacketType reply);
    void DiskChangeDir(C64Name name);
    void DiskChangeDrive(C64Name name);
    void DiskScratch(C64Name pattern);
    void DiskMakeDir(C64Name path);
    void DiskRename(C64Name names);

    ServerOperator op_;
    Link& link_;
    PacketLayer& packets_;
    HostFileSystem& files_;

    TServerState State = ssWaitCommand;
    uint8_t CommandByte = 0;
    // The file of a load or of a save, the name the C64 asked for, and the
    // name the log shows: the request's, with the directory part it was
    // found in. The sizes are 64-bit so that files of 2 GiB or more still
    // give a meaningful bar.
    std::unique_ptr<FileSource> XferSource;
    std::unique_ptr<FileSink> XferSink;
    C64Name XferRequest;
    std::string XferName;
    int64_t XferSize = 0;
    int64_t ProgressCount = 0;
    // Bytes a transfer moved when it ended, for the observer.
    uint64_t XferMoved = 0;
    // The last directory listing, and how far it has been sent.
    ListingImage Listing;
    // The disk command being run.
    ParsedCommand Command;
};

} // namespace torvane
