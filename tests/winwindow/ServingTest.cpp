// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/PeerTransfers.h"
#include "support/ByteLiterals.h"
#include "support/TempDir.h"
#include "support/TransferWire.h"
#include "winwindow/WinFormTesting.h"

#include <atomic>
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace torvane;
using namespace torvane::test;

namespace {

// Logged each time the server is ready for the next command. Tests wait for it to know that the
// port is open and the loop is listening.
const std::string Waiting = "Waiting for command from C64...";
// Logged once the serving loop has ended. The leading space belongs to the line as the pane shows
// it, so comparisons need it exactly.
const std::string Terminated = " terminated!";

// A window whose COM1 is wired to the C64 (COM2), and whose COM3 is a port
// that is not there.
struct Serving : ::testing::Test {
    // The form reads the served folder's path, so `served` must be declared, and so built, before
    // `form`. Port 0 (COM1) is preselected.
    Serving() : form(Settings(served), 0, "torvane-window.exe")
    {
        form.Show();
        // Whether the window was still on screen when the loop logged its end.
        OnLogChange(form, [this] {
            // The emptiness check is needed because the pane changes while only the banner is
            // there, when LoggedLines is empty.
            if (!LoggedLines(form).empty() && LoggedLines(form).back() == Terminated)
                visibleAtEnd = IsWindowVisible(form.Form);
        });
    }

    static ServerSettings Settings(const TempDir& served)
    {
        ServerSettings settings;
        // COM3 is sent to COM77, a device that does not exist, so the third port item always fails
        // to open.
        settings.devices.Override("COM3=COM77");
        settings.servedFolder = served.path().string();
        return settings;
    }

    // While serving, Start and every port item are disabled, so neither can be used under the
    // running server. Quit and the protect checkbox stay usable.
    void ExpectServing()
    {
        EXPECT_FALSE(IsWindowEnabled(form.btnStart1));
        for (const HWND item : form.rgPortItems)
            EXPECT_FALSE(IsWindowEnabled(item));
        EXPECT_TRUE(IsWindowEnabled(form.btnQuit1));
        EXPECT_TRUE(IsWindowEnabled(form.CheckBox1));
    }

    TempDir served;
    WinMainForm form;
    // Set only by the fixture's log hook, so it is empty unless Terminated was logged.
    std::optional<bool> visibleAtEnd;
};

// Appends each delivered block in order. An empty result message counts as success. On failure the
// test is marked failed, but whatever arrived is still returned.
std::vector<uint8_t> Load(Peer& peer, std::string_view name)
{
    std::vector<uint8_t> loaded;
    // The request is in lower case while the stored file is Big.prg. The expected log below wants
    // the server to find it anyway and to name it as stored.
    const TransferResult result = PeerTransfers(peer).Load(AsBytes(name), [&](std::span<const uint8_t> block) {
        loaded.insert(loaded.end(), block.begin(), block.end());
    });
    EXPECT_EQ(result.Message(), "");
    return loaded;
}

} // namespace

TEST_F(Serving, QuitOrTheCloseBoxBeforeStartEndTheProgramWithNothingLogged)
{
    // Each pass builds a fresh window, because running one to its end destroys it.
    for (const bool quit : {true, false}) {
        WinMainForm other(Settings(served), 0, "torvane-window.exe");
        other.Show();
        // The always-true readiness check defers the press until Run is handling messages, so it
        // comes from inside the loop as a user's would.
        WhenReady([] { return true; }, [&] { quit ? Click(other.btnQuit1) : PressCloseBox(other); });
        RunUntilProgramEnds(other);
        EXPECT_EQ(other.Form, nullptr) << "the window is gone";
    }
}

// A ping, then a load: the log read back from the pane, the caption and
// the application title after each status, and the bar during the load.
TEST_F(Serving, APingAndALoadShowInTheLogTheCaptionAndTheBar)
{
    // 120000 bytes make a load of many blocks, so the bar can be caught strictly between 0 and
    // 100.
    const std::vector<uint8_t> content = Pattern(120000, 7);
    served.Write("Big.prg", content);
    // Atomic because the C64 thread writes it and the window's thread polls it. `answered` and
    // `loaded` are only read after c64.reset() has joined that thread.
    std::atomic<bool> done{false};
    std::vector<uint8_t> loaded;
    bool answered = false;
    std::optional<C64OnCom2> c64;
    std::vector<std::string> captions;
    std::vector<std::string> titlesWhenShown;
    int progressDuringLoad = 0;
    bool progressEnabledDuringLoad = false;

    // Start runs the server's own message loop. The queued actions below fire from inside that
    // loop.
    ClickLater(form.btnStart1);
    // The C64 thread starts only once Waiting is logged, so its first bytes reach a server that is
    // already listening.
    WhenLogged(form, Waiting, [&] {
        ExpectServing();
        c64.emplace([&](Peer& peer) {
            // The ping is answered, but the expected log shows that the server then logs a
            // time-out waiting for a request.
            answered = peer.OpenTransaction(5000);
            // The server gives the ping's request a second before it waits again.
            Sleep(1500);
            loaded = Load(peer, "big.prg");
            done = true;
        });
    });
    // Every caption the window shows, as a user would see them change.
    const auto noteCaption = [&] {
        if (captions.empty() || captions.back() != TextOf(form.Form)) {
            captions.push_back(TextOf(form.Form));
            titlesWhenShown.push_back(form.ApplicationTitle());
        }
    };
    // Re-queues itself on every tick, sampling the caption about every millisecond for as long as
    // the loop runs. RunUntilProgramEnds drops it at the end.
    std::function<void()> watchCaption = [&] {
        noteCaption();
        WhenReady([] { return true; }, watchCaption);
    };
    watchCaption();
    // Waits for the bar to leave 0, then samples its position and enabled state once, mid-load.
    WhenReady([&] { return SendMessageA(form.ProgressBar1, PBM_GETPOS, 0, 0) > 0; },
              [&] {
                  progressDuringLoad = int(SendMessageA(form.ProgressBar1, PBM_GETPOS, 0, 0));
                  progressEnabledDuringLoad = IsWindowEnabled(form.ProgressBar1);
              });
    // Runs after the load has finished and the server is back at Waiting. It checks that the bar
    // was reset and disabled, then quits.
    WhenReady([&] { return done && LoggedLines(form).back() == Waiting; },
              [&] {
                  noteCaption();
                  EXPECT_EQ(SendMessageA(form.ProgressBar1, PBM_GETPOS, 0, 0), 0);
                  EXPECT_FALSE(IsWindowEnabled(form.ProgressBar1));
                  Click(form.btnQuit1);
              });
    const std::vector<std::string> logged = RunUntilProgramEnds(form);
    c64.reset();

    EXPECT_TRUE(answered);
    EXPECT_TRUE(loaded == content);
    // The ping yields Action then TimeOut error, and the load yields Action then Sending file.
    // Each of them is followed by a fresh Waiting.
    EXPECT_EQ(logged, std::vector<std::string>({"Initialising port COM1", Waiting, "Action", "TimeOut error", Waiting,
                                                "Action", "Sending file:Big.prg", Waiting, Terminated}));
    EXPECT_EQ(captions, std::vector<std::string>({"Torvane V5.2", "Torvane V5.2 Waiting...",
                                                  "Torvane V5.2 Sending file...", "Torvane V5.2 Waiting..."}));
    // The first caption was taken before any status, while the title was still the program file's
    // title (see StartingState). From the first status on, the title equals the caption.
    EXPECT_EQ(std::vector<std::string>(titlesWhenShown.begin() + 1, titlesWhenShown.end()),
              std::vector<std::string>(captions.begin() + 1, captions.end()))
        << "the application title follows every status";
    EXPECT_GT(progressDuringLoad, 0);
    EXPECT_LT(progressDuringLoad, 100);
    EXPECT_TRUE(progressEnabledDuringLoad);
    EXPECT_EQ(form.Form, nullptr) << "the window is gone";
}

// Quit and the close box, pressed in the middle of a load, end the loop,
// which logs its end and only then closes the window.
TEST_F(Serving, QuitOrTheCloseBoxDuringALoadEndsItThenTheProgram)
{
    // 2000000 bytes keep the load running well past the 20 blocks after which the quit comes.
    served.Write("Big.prg", Pattern(2000000, 3));
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "Quit" : "close box");
        WinMainForm window(Settings(served), 0, "torvane-window.exe");
        window.Show();
        // Counted by the progress callback on the C64 thread, and polled from the window's thread.
        std::atomic<long> blocks{0};
        std::atomic<bool> ended{false};
        std::optional<C64OnCom2> c64;
        std::optional<bool> visibleAtTerminated;
        ClickLater(window.btnStart1);
        WhenLogged(window, Waiting, [&] {
            c64.emplace([&](Peer& peer) {
                // The result is ignored, because the load is cut off. Only its return, through
                // `ended`, is checked.
                PeerTransfers(peer).Load(
                    AsBytes("big.prg"), [&](std::span<const uint8_t>) {}, [&](uint64_t) { ++blocks; });
                ended = true;
            });
        });
        // After more than 20 blocks the load is surely under way. Right after the press the window
        // must still show, since the loop logs its end first.
        WhenReady([&] { return blocks > 20; },
                  [&] {
                      quit ? Click(window.btnQuit1) : PressCloseBox(window);
                      EXPECT_TRUE(IsWindowVisible(window.Form)) << "closed before the loop has ended";
                  });
        OnLogChange(window, [&] {
            if (LoggedLines(window).back() == Terminated)
                visibleAtTerminated = IsWindowVisible(window.Form);
        });
        const std::vector<std::string> logged = RunUntilProgramEnds(window);
        c64.reset();

        // No Waiting follows the Sending line, because the interrupted load never returns to the
        // loop.
        EXPECT_EQ(logged, std::vector<std::string>(
                              {"Initialising port COM1", Waiting, "Action", "Sending file:Big.prg", Terminated}));
        EXPECT_EQ(visibleAtTerminated, true);
        EXPECT_EQ(window.Form, nullptr) << "the window is gone";
        // Read after reset() has joined the thread. It shows that the cut-off transfer returned
        // instead of hanging.
        EXPECT_TRUE(ended);
    }
}

// The port cannot be had: the log says why, Start and the port choice stay
// enabled, the window stays; another port then serves.
TEST_F(Serving, PortThatCannotBeOpenedLeavesTheWindowToChooseAnother)
{
    // Item 2 is COM3, sent to COM77 by the fixture. Start fails at once without entering a loop,
    // so plain clicks work and the log can be read straight away.
    Click(form.rgPortItems[2]);
    Click(form.btnStart1);
    const std::string notThere =
        "COM77: File not found; the Device Manager lists the serial ports under \"Ports (COM & LPT)\"";
    EXPECT_EQ(LoggedLines(form),
              std::vector<std::string>({"Initialising port COM3", "Can't initialize port COM3", notThere}));
    EXPECT_TRUE(IsWindowEnabled(form.btnStart1));
    for (const HWND item : form.rgPortItems)
        EXPECT_TRUE(IsWindowEnabled(item));
    EXPECT_TRUE(IsWindowVisible(form.Form));
    // The caption stays unchanged, because no status was shown.
    EXPECT_EQ(TextOf(form.Form), "Torvane V5.2");

    Click(form.rgPortItems[0]);
    EXPECT_EQ(form.SelectedPort(), 0);
    ClickLater(form.btnStart1);
    WhenLogged(form, Waiting, [this] {
        ExpectServing();
        Click(form.btnQuit1);
    });
    // The failed attempt's lines stay in the log ahead of the successful start's.
    EXPECT_EQ(RunUntilProgramEnds(form),
              std::vector<std::string>({"Initialising port COM3", "Can't initialize port COM3", notThere,
                                        "Initialising port COM1", Waiting, Terminated}));
    EXPECT_EQ(visibleAtEnd, true);
}
