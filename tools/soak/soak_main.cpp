// SPDX-License-Identifier: GPL-3.0-or-later
// make soak: loads and saves through a cable that damages bytes, against
// the real headless server. See Soak.h.

#include "Soak.h"

#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv)
{
    torvane::SoakOptions options;
    CLI::App app("Loads and saves between the real server and the C64's side over a damaging cable", "torvane-soak");
    app.add_option("--transfers", options.transfers, "How many loads and saves")->capture_default_str();
    app.add_option("--max-size", options.maxSize, "Largest file in bytes")->capture_default_str();
    app.add_option("--damage-one-in", options.damageOneIn, "Damage about one byte in N, each way")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the sizes, contents and damage")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    return torvane::RunSoak(options, TORVANE_BIN, std::cout);
}
