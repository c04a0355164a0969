// SPDX-License-Identifier: GPL-3.0-or-later
#include "cable/Pty.h"
#include "window/ApplicationTitle.h"
#include "window/FormTesting.h"

#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace torvane;
using namespace torvane::test;

namespace {

const QString NotThere = "/nonexistent/torvane-port: No such file or directory; ls /dev/serial/by-id/ lists the serial "
                         "adapters plugged in";

// A window whose COM1 is a working port (a pseudo-terminal) and whose COM2
// does not exist.
struct Serving : ::testing::Test {
    Serving() : form(Settings(pty), 0)
    {
        SetApplicationTitle(DefaultApplicationTitle(QGuiApplication::applicationFilePath()));
        form.show();
        // Whether the window was still on screen when the loop logged its end.
        QObject::connect(form.Memo1, &QPlainTextEdit::textChanged, &form, [this] {
            if (LoggedLines(form).endsWith(ToQString(Terminated)) && !visibleAtEnd)
                visibleAtEnd = form.isVisible();
        });
    }

    static ServerSettings Settings(const Pty& pty)
    {
        ServerSettings settings;
        settings.devices.Override("COM1=" + pty.slavePath());
        settings.devices.Override("COM2=/nonexistent/torvane-port");
        return settings;
    }

    void PressStartFromTheEventLoop() { QTimer::singleShot(0, form.btnStart1, &QPushButton::click); }

    void ExpectServing()
    {
        EXPECT_FALSE(form.btnStart1->isEnabled());
        EXPECT_FALSE(form.rgPort->isEnabled());
        EXPECT_TRUE(form.btnQuit1->isEnabled());
        EXPECT_TRUE(form.CheckBox1->isEnabled());
        EXPECT_EQ(form.windowTitle(), ToQString(StatusText("Waiting...")));
        EXPECT_EQ(ApplicationTitle(), ToQString(StatusText("Waiting...")));
        EXPECT_FALSE(form.ProgressBar1->isEnabled());
    }

    Pty pty;
    TMainForm form;
    std::optional<bool> visibleAtEnd;
};

} // namespace

TEST_F(Serving, QuitBeforeStartEndsTheProgramWithNothingLogged)
{
    QTimer::singleShot(0, form.btnQuit1, &QPushButton::click);
    RunUntilProgramEnds(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(LoggedLines(form), QStringList());
}

TEST_F(Serving, CloseBoxBeforeStartEndsTheProgram)
{
    QTimer::singleShot(0, &form, [this] { PressCloseBox(form); });
    RunUntilProgramEnds(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(LoggedLines(form), QStringList());
}

TEST_F(Serving, PortThatCannotBeOpenedLeavesStartAndPortChoiceThenAnotherPortServes)
{
    form.rgPort->Item(1)->click();
    form.btnStart1->click();
    EXPECT_EQ(LoggedLines(form), QStringList({"Initialising port COM2", "Can't initialize port COM2", NotThere}));
    EXPECT_TRUE(form.btnStart1->isEnabled());
    EXPECT_TRUE(form.rgPort->isEnabled());
    EXPECT_EQ(form.windowTitle(), ToQString(ProductTitle));

    form.rgPort->Item(0)->click();
    PressStartFromTheEventLoop();
    WhenLogged(form, ToQString(Waiting), [this] {
        ExpectServing();
        form.btnQuit1->click();
    });
    RunUntilProgramEnds(form);
    const QStringList failed{"Initialising port COM2", "Can't initialize port COM2", NotThere};
    EXPECT_EQ(LoggedLines(form), failed + ToQStringList(SessionLog({})));
}

// The server reads the setting through its operator at every delete, so
// a click while serving counts from the next delete on.
TEST_F(Serving, ProtectDeletingCanBeSwitchedWhileServing)
{
    const OperatorSettings& serverReads = form;
    EXPECT_TRUE(serverReads.ProtectDeleting()) << "on at program start";
    PressStartFromTheEventLoop();
    WhenLogged(form, ToQString(Waiting), [&] {
        ASSERT_TRUE(form.CheckBox1->isEnabled());
        form.CheckBox1->click();
        EXPECT_FALSE(serverReads.ProtectDeleting());
        form.CheckBox1->click();
        EXPECT_TRUE(serverReads.ProtectDeleting());
        form.btnQuit1->click();
    });
    RunUntilProgramEnds(form);
}

// Quit and the close box, pressed while the server waits for a command,
// both end the loop, which logs its end and only then closes the window.
class StopWhileServing : public Serving, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopWhileServing, LogsTerminatedThenEndsTheProgram)
{
    PressStartFromTheEventLoop();
    WhenLogged(form, ToQString(Waiting), [this] {
        ExpectServing();
        if (GetParam() == std::string("Quit"))
            form.btnQuit1->click();
        else
            PressCloseBox(form);
        EXPECT_TRUE(form.isVisible()) << "closed before the loop has ended";
    });
    RunUntilProgramEnds(form);

    EXPECT_EQ(LoggedLines(form), ToQStringList(SessionLog({})));
    EXPECT_EQ(visibleAtEnd, true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.btnStart1->isEnabled());
    EXPECT_FALSE(form.rgPort->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Window, StopWhileServing, ::testing::Values("Quit", "CloseBox"));

// Each garbage byte on the cable is echoed and logs the wait and "Action":
// the window logs the pair three times and, when serving ends, how often
// it came again.
TEST_F(Serving, RepeatedLinesAreCountedInTheLog)
{
    constexpr int garbageBytes = 5;
    int echoed = 0;
    QTimer readEchoes;
    readEchoes.setInterval(1);
    QObject::connect(&readEchoes, &QTimer::timeout, &form, [&] {
        uint8_t echo = 0;
        while (::read(pty.masterFd(), &echo, 1) == 1)
            ++echoed;
        if (echoed == garbageBytes) {
            readEchoes.stop();
            form.btnQuit1->click();
        }
    });
    PressStartFromTheEventLoop();
    WhenLogged(form, ToQString(Waiting), [&] {
        const std::vector<uint8_t> garbage(garbageBytes, 0x00);
        ASSERT_EQ(::write(pty.masterFd(), garbage.data(), garbage.size()), garbageBytes);
        readEchoes.start();
    });
    RunUntilProgramEnds(form);
    EXPECT_EQ(LoggedLines(form), ToQStringList(SessionLog({"Action", Waiting, "Action", Waiting, "Action",
                                                           "last 2 lines repeated 2 times", Waiting})));
}
