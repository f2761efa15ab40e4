BUILD ?= build
JOBS ?= $(shell nproc)
# What `make run` needs: the program and the tools that prepare ./demo (no tests, no benchmarks).
PROGRAM := fiscora fiscora-newdb fiscora-demo-seed fiscora-demo-pictures

.PHONY: run test deps configure program build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: program
	@scripts/run-demo.sh $(BUILD)

test: build
	@cd $(BUILD) && { QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) || { $(CURDIR)/scripts/repeat-failures.sh .; exit 1; }; }
