# SPDX-License-Identifier: GPL-3.0-or-later
# make run / make test / make deb / make bench: each installs what is
# missing for it, configures and builds first. WINDOW=OFF builds a server
# without Qt that runs headless only (make run WINDOW=OFF). make soak runs
# 200 loads and saves over a damaging cable (ARGS="--transfers N ..." to
# change). make fuzz builds the fuzz targets with clang in their own folder
# and runs each for FUZZ_SECONDS. make windows cross-builds torvane.exe,
# torvane-window.exe and torvane-client.exe with mingw-w64 into
# WINDOWS_BUILD, make windows-zip packs them, make test-windows runs the
# Windows build's tests under Wine, make windows-screenshot draws the
# README's picture of the Windows window. make web-screenshots draws the
# README's pictures of the web page in chromium.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
ARGS ?=
WINDOW ?= ON
FUZZ_SECONDS ?= 600

window_deps := $(if $(filter ON on 1 YES yes TRUE true,$(WINDOW)),window)
# A fresh build folder leaves the tests out until make test asks for them,
# so that running or packaging the program needs no test framework.
configure = cmake -S . -B $(BUILD) -G Ninja -DTORVANE_WINDOW=$(WINDOW) \
	$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTORVANE_TESTS=OFF)
configure_with_tests = cmake -S . -B $(BUILD) -G Ninja -DTORVANE_WINDOW=$(WINDOW) -DTORVANE_TESTS=ON
# The Windows window is drawn with Windows' own controls (Qt 6 for Windows
# is not in Debian).
configure_windows = cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DCMAKE_BUILD_TYPE=Release -DTORVANE_WINDOW=OFF -DTORVANE_TESTS=ON

.PHONY: all deps build run test deb bench soak fuzz clean windows windows-zip test-windows windows-screenshot \
	web-screenshots

all: build

deps:
	@./tools/install-deps.sh

build:
	@./tools/install-deps.sh core $(window_deps)
	$(configure)
	cmake --build $(BUILD)

# Builds only the program it runs.
run:
	@./tools/install-deps.sh core $(window_deps)
	$(configure)
	cmake --build $(BUILD) --target torvane
	@./tools/run.sh $(BUILD) $(ARGS)

# Builds and runs everything, the package and the build without Qt included.
test:
	@./tools/install-deps.sh core $(window_deps) tests
	$(configure_with_tests)
	cmake --build $(BUILD)
	cd $(BUILD) && ctest --output-on-failure --timeout 120 -j2

deb:
	@./tools/install-deps.sh core $(window_deps) package
	$(configure)
	cmake --build $(BUILD) --target torvane torvane-client torvane-compressed-docs
	cd $(BUILD) && cpack -G DEB

# Runs every benchmark, then fails naming those that failed.
bench:
	@./tools/install-deps.sh core $(window_deps) tests
	$(configure_with_tests)
	cmake --build $(BUILD)
	@failed=; for b in $(BUILD)/bench/bench_*; do "$$b" || failed="$$failed $${b##*/}"; done; \
	if [ -n "$$failed" ]; then echo "make bench: failed:$$failed" >&2; exit 1; fi

soak:
	@./tools/install-deps.sh core $(window_deps) tests
	$(configure_with_tests)
	cmake --build $(BUILD) --target torvane-soak
	./$(BUILD)/torvane-soak $(ARGS)

fuzz:
	@./tools/install-deps.sh core fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./tools/fuzz.sh $(BUILD)-fuzz

windows:
	@./tools/install-deps.sh core windows
	$(configure_windows)
	cmake --build $(WINDOWS_BUILD) --target torvane torvane-window torvane-client
	./tools/check-windows-dlls.sh $(WINDOWS_BUILD)/torvane.exe $(WINDOWS_BUILD)/torvane-window.exe \
		$(WINDOWS_BUILD)/torvane-client.exe

windows-zip: windows
	./tools/windows-zip.sh $(WINDOWS_BUILD)

# The Windows build's unit tests, then its programs against the Linux ones.
test-windows: windows
	@./tools/install-deps.sh core $(window_deps) tests
	$(configure_with_tests)
	cmake --build $(BUILD) --target torvane torvane-client torvane-cable-sim torvane-wine-tests
	cmake --build $(WINDOWS_BUILD) --target torvane-unit-tests torvane-winwindow-tests torvane-window-probe
	./tools/test-windows.sh $(BUILD) $(WINDOWS_BUILD)

# The README's picture of the Windows window, drawn under Wine on Xvfb.
windows-screenshot: windows
	@./tools/install-deps.sh screenshot
	cmake --build $(WINDOWS_BUILD) --target torvane-window-probe
	./tools/windows-screenshot.sh $(WINDOWS_BUILD) docs/windows-window.png

# The README's pictures of the web page, on a desktop and a phone.
web-screenshots:
	@./tools/install-deps.sh core $(window_deps) tests
	$(configure_with_tests)
	cmake --build $(BUILD) --target torvane torvane-client torvane-cable-sim
	./tools/browser-node.sh . $(BUILD) $(BUILD)/torvane $(BUILD)/torvane-client screenshots.mjs $(CURDIR)/docs

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
