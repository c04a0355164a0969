# make run / make test / make bench: each installs what is missing,
# configures and builds first. make soak runs 200 loads and saves over a
# damaging cable (ARGS="--transfers N ..." to change). make fuzz builds the
# fuzz targets with clang in their own folder and runs each for FUZZ_SECONDS.
BUILD ?= build
ARGS ?=
FUZZ_SECONDS ?= 600

.PHONY: all deps configure build run test bench fuzz soak clean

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

clean:
	rm -rf $(BUILD)
