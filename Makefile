# Thin wrappers over CMake and its presets (CMakePresets.json: default in build/, sanitize in
# build-sanitize/). Every target first installs the Debian packages that are missing.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# In CI (CI set, and not to 0 or false) compiler warnings are errors, so no warning gets in. On a
# user's machine they stay warnings: a newer compiler with new warnings must not keep anyone from
# building and running the saver.
WARNINGS_AS_ERRORS ?= $(if $(filter-out 0 false,$(CI)),ON,OFF)

.PHONY: all deps build run setup test test-sanitize bench format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default -B $(BUILD) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS) \
	  $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Runs the saver: on this display if there is one, else in a private X server with a screenshot.
run: build
	@scripts/run-saver $(BUILD)

# Opens the setup dialog.
setup: build
	@$(BUILD)/corvanta /c

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake --preset sanitize -B $(SAN_BUILD) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS) \
	  $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bench/run-all $(BUILD)

# Formats every tracked .cpp and .h file with .clang-format; format-check only reports drift.
format: deps
	@scripts/format

format-check: deps
	@scripts/format --check

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
