# Vexa Terminal: one entry point for setting up, building, running, testing and measuring.
#   make run    builds what is needed and starts the product
#   make test   builds what is needed and runs every tier of tests
#   make fuzz   builds the fuzz targets and runs each for FUZZ_SECONDS (default 120)
SHELL := /bin/bash
# No built-in rules: they would try to "make" sources such as client/.env.web (a WEB file to make tangle).
MAKEFLAGS += --no-builtin-rules
.SUFFIXES:
JOBS ?= $(shell nproc)
BUILD_TYPE ?= Release

CLIENT_INPUTS := $(shell find client/src client/public client/index.html client/vite.config.ts client/package.json \
                   client/tsconfig.json $(wildcard client/.env*) -type f 2>/dev/null)

.PHONY: all deps build client native sanitize tidy fuzz-build fuzz run test bench clean

all: build

deps:
	@tools/deps.sh

client/dist/.stamp: $(CLIENT_INPUTS) client/package-lock.json
	cd client && npm run --silent build
	@touch $@

client: deps client/dist/.stamp

# The optimised build holds the programs; the C++ tests run in the sanitizer build, which catches more in them.
# RELEASE_TESTS=ON (when build/ is first configured) adds the tests here too, for quick runs while working; then
# `make test` runs them in both builds. Warnings stay errors either way.
RELEASE_TESTS ?= OFF
build/CMakeCache.txt:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVEXA_BUILD_TESTS=$(RELEASE_TESTS) -DVEXA_WERROR=ON

native: deps client/dist/.stamp build/CMakeCache.txt
	cmake --build build -j $(JOBS)

build: client native

# Unit tests also run under Address and UndefinedBehavior sanitizers, in a build of their own.
build-sanitize/CMakeCache.txt:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON

sanitize: deps client/dist/.stamp build-sanitize/CMakeCache.txt
	cmake --build build-sanitize -j $(JOBS)

# clang-tidy over our C++ sources (checks in .clang-tidy), tests included: the sanitizer build compiles them all.
tidy: deps build-sanitize/CMakeCache.txt
	@tools/tidy.sh build-sanitize

# Fuzz targets: clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own
# that leaves out the host's window (see fuzz/CMakeLists.txt).
FUZZ_SECONDS ?= 120
build-fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_FUZZ=ON \
	  -DVEXA_BUILD_HOST=OFF -DVEXA_BUILD_TESTS=OFF

fuzz-build: deps build-fuzz/CMakeCache.txt
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)

fuzz: fuzz-build
	@tools/fuzz.sh run $(FUZZ_SECONDS)

run: build
	@tools/run.sh

# The clang-tidy tier reads build/compile_commands.json, which configuring build/ writes.
test: build sanitize
	@tools/test-all.sh

bench: build
	@tools/bench-all.sh

clean:
	rm -rf build build-sanitize build-fuzz client/dist e2e/test-results e2e/playwright-report
