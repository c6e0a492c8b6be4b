# Thin wrappers over CMake and its presets (CMakePresets.json: default in build/, sanitize in
# build-sanitize/). Every target first installs the Debian packages that are missing.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= profile leading_number icon
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# Where `make install` puts Corvanta; DESTDIR, when set, is a staging root in front of it.
PREFIX     ?= /usr/local
DESTDIR    ?=
# In CI (CI set, and not to 0 or false) compiler warnings are errors, so no warning gets in. On a
# user's machine they stay warnings: a newer compiler with new warnings must not keep anyone from
# building and running the saver.
WARNINGS_AS_ERRORS ?= $(if $(filter-out 0 false,$(CI)),ON,OFF)

# The output is what a user needs: apt's and the build's progress, every compiler warning and
# error in full, the tests' results. make's "Entering directory" lines, also from the makes that
# cmake --build starts, are not.
MAKEFLAGS += --no-print-directory

# The program alone, for make, run, install and package; and with the tests and benchmarks.
LEAN := -DCORVANTA_TESTS=OFF -DCORVANTA_BENCH=OFF
FULL := -DCORVANTA_TESTS=ON -DCORVANTA_BENCH=ON

# $(call configure,FOLDER,PRESET,OPTIONS) configures FOLDER from PRESET with OPTIONS. cmake's
# report goes to FOLDER/configure.log and is shown only when configuring fails or warns.
define configure
	@mkdir -p $(1)
	@cmake --preset $(2) -B $(1) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS) $(3) \
	  $(CMAKE_ARGS) >$(1)/configure.log 2>&1 || { cat $(1)/configure.log; exit 1; }
	@! grep -q '^CMake [A-Za-z ]*Warning' $(1)/configure.log || cat $(1)/configure.log
endef

.PHONY: all deps test-deps build build-tests run setup screenshots test test-sanitize test-clang \
	test-stress test-debian13 fuzz bench format \
	format-check tidy clean install uninstall package package-check

all: build

# What building and running need; test-deps adds what the tests need.
deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

build: deps
	$(call configure,$(BUILD),default,$(LEAN))
	@cmake --build $(BUILD) -j $(JOBS)

build-tests: test-deps
	$(call configure,$(BUILD),default,$(FULL))
	@cmake --build $(BUILD) -j $(JOBS)

# Runs the saver: on this display if there is one, else in a private X server with a screenshot.
run: build
	@scripts/run-saver $(BUILD)

# Opens the setup dialog.
setup: build
	@$(BUILD)/corvanta /c

# Remakes the README's pictures in docs/ from the real program, in private X servers.
screenshots: test-deps build
	@scripts/screenshots $(BUILD) docs

# On a terminal ctest keeps its progress on one line; the output of a failing test is shown whole.
test: build-tests
	@cd $(BUILD) && ctest --progress --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	$(call configure,$(SAN_BUILD),sanitize,-DCORVANTA_TESTS=ON)
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && ctest --progress --output-on-failure -j $(JOBS)

# The same build and tests with clang, whose warnings and code generation differ from GCC's.
test-clang: test-deps
	@scripts/install-deps --clang
	$(call configure,$(CLANG_BUILD),clang,-DCORVANTA_TESTS=ON)
	@cmake --build $(CLANG_BUILD) -j $(JOBS)
	@cd $(CLANG_BUILD) && ctest --progress --output-on-failure -j $(JOBS)

# Every test STRESS_RUNS times (3) while each core is kept busy; a run that fails, or leaves a
# process of the tests behind, fails it.
STRESS_RUNS ?= 3
test-stress: build-tests
	@scripts/test-stress $(BUILD) $(STRESS_RUNS)

# `make test` and `make test-stress` in a fresh clone of HEAD on Debian 13, in a minimal system made with debootstrap
# once and kept in $(BUILD)/debian13. Needs root, and the network to Debian's mirror.
test-debian13:
	@scripts/test-debian13 $(BUILD)

# Fuzzes each target for FUZZ_SECONDS with libFuzzer (clang, AddressSanitizer and UBSan), starting
# from the committed corpus. New inputs and crashes stay in $(FUZZ_BUILD).
fuzz:
	@scripts/install-deps --fuzz
	@cmake --preset fuzz -B $(FUZZ_BUILD) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@tests/fuzz/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Installs the program, the module for screen-saver hosts, their settings and desktop files, the
# AppStream data, the icon and the manual page under PREFIX (see dist/), and brings the desktop's
# caches up to date.
install: build
	@scripts/install $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# Removes what the latest `make install` from $(BUILD) put there, and the folders and caches it
# made: the machine is as it was before.
uninstall:
	@scripts/uninstall $(BUILD) "$(DESTDIR)"

# Builds the Debian package $(BUILD)/corvanta_VERSION_ARCH.deb from debian/ with debhelper.
# CORVANTA_MAINTAINER="Name <address>" names its maintainer.
package:
	@scripts/install-deps --package
	@CORVANTA_MAINTAINER="$(CORVANTA_MAINTAINER)" scripts/package $(BUILD)

# Builds the package, checks its control data, contents and lintian's view, builds it again to
# compare, then installs it with apt on fresh minimal Debian 12 and Debian 13 systems in chroots
# and runs it there. Takes minutes and needs root and the network to Debian's mirror, so
# `make test` leaves it out.
package-check: build-tests package
	@scripts/package-check $(BUILD)

bench: build-tests
	@scripts/install-deps --bench
	@bench/run-all $(BUILD)

# Formats every tracked .cpp and .h file with .clang-format; format-check only reports drift.
format: test-deps
	@scripts/format

format-check: test-deps
	@scripts/format --check

# clang-tidy's bugprone and performance checks (.clang-tidy) over the program's own sources.
tidy: build
	@scripts/install-deps --clang
	@scripts/tidy $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
