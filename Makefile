# make run / make test / make bench: each installs what is missing,
# configures and builds first. make soak runs 200 loads and saves over a
# damaging cable (ARGS="--transfers N ..." to change). make fuzz builds the
# fuzz targets with clang in their own folder and runs each for FUZZ_SECONDS.
# make windows cross-builds torvane.exe and torvane-client.exe with
# mingw-w64 into WINDOWS_BUILD, make windows-zip packs them, make
# test-windows runs the Windows build's tests under Wine.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
ARGS ?=
FUZZ_SECONDS ?= 600

.PHONY: all deps configure build run test bench fuzz soak clean windows windows-zip test-windows

all: build

deps:
	@./tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD)

run: build
	@./tools/run.sh $(BUILD) $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 120 -j2

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

soak: build
	./$(BUILD)/torvane-soak $(ARGS)

fuzz:
	@./tools/install-deps.sh fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./tools/fuzz.sh $(BUILD)-fuzz

windows:
	@./tools/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) --target torvane torvane-client
	./tools/check-windows-dlls.sh $(WINDOWS_BUILD)/torvane.exe $(WINDOWS_BUILD)/torvane-client.exe

windows-zip: windows
	./tools/windows-zip.sh $(WINDOWS_BUILD)

test-windows: build windows
	cmake --build $(WINDOWS_BUILD) --target torvane-unit-tests
	cmake --build $(BUILD) --target torvane-wine-tests
	./tools/test-windows.sh $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
