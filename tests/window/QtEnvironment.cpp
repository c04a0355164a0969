// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for all window tests, set up as the program sets
// up its own, on the offscreen platform unless another one is asked for.
#include "window/ApplicationTitle.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationName(torvane::DefaultApplicationTitle(QApplication::applicationFilePath()));
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[21] = "torvane-window-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
