# A thin front on the CMake presets. Each target installs what it lacks.

.PHONY: build run test test-sanitize test-tsan test-clang test-arm build-arm lint fuzz build-fuzz bench bench-arm snapshots clean
.NOTPARALLEL:

configure = @mkdir -p build && cmake --preset $(1) --log-level=WARNING $(2) >build/$(1).log
native = -DPython_EXECUTABLE="$$(tools/find-python)"

build:
	@tools/setup base
	$(call configure,release,$(native))
	@cmake --build --preset release

# `make run DIR=folder` mounts a folder of one's own as /media/hdd.
run: build
	@ZEK_HDD="$(DIR)" simulator/box python -m simulator

test: build
	@ctest --preset release

test-sanitize:
	@tools/setup base
	$(call configure,sanitize,$(native))
	@cmake --build --preset sanitize
	@ctest --preset sanitize

# The unit tests alone: the interpreter that the screens run in is not built for ThreadSanitizer.
test-tsan:
	@tools/setup base
	$(call configure,tsan,$(native))
	@cmake --build --preset tsan
	@ctest --preset tsan

# The modules and the unit tests built by clang, so that nothing leans on one compiler.
test-clang:
	@tools/setup base fuzz
	$(call configure,clang,$(native))
	@cmake --build --preset clang
	@ctest --preset clang

build-arm:
	@tools/setup base arm
	@tools/make-arm-root build/arm-root
	$(call configure,arm)
	@cmake --build --preset arm

test-arm: build-arm
	@ctest --preset arm

lint:
	@tools/setup base lint fuzz
	$(call configure,release,$(native))
	$(call configure,fuzz,$(native))
	@tools/lint

build-fuzz:
	@tools/setup base fuzz
	$(call configure,fuzz,$(native))
	@cmake --build --preset fuzz

# `make fuzz SECONDS=600 SEED=1` replays what is kept, then fuzzes every target at once that long.
SECONDS ?= 60
SEED ?= 0
fuzz: build-fuzz
	@fuzz/run build/fuzz $(SECONDS) $(SEED)

bench: build build-arm
	@tools/setup bench
	@simulator/box python -m bench

# The instructions that scaling one large picture costs on 32-bit ARM, counted under qemu.
bench-arm: build-arm
	@tools/setup bench
	@/usr/bin/python3 -m bench.instructions

# Renews the pictures of the README.
snapshots: build
	@tools/setup pictures
	@simulator/box python tools/take_snapshots.py
	@for name in file-manager details; do \
	  rsvg-convert -w 1280 build/release/simulator/var/snapshots/$$name.svg -o docs/$$name.png; done

clean:
	rm -rf build
