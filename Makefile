# The README's commands. Each installs what is missing first (scripts/deps).
BUILD   ?= build
JOBS    := $(shell nproc)
# WERROR=ON (as CI builds) turns every compiler warning into an error, in every build below.
WERROR  ?= OFF
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOZIRI_WERROR=$(WERROR)
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer: -O1 and line
# tables only, which halves the build, with assertions on.
SANITIZE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DZOZIRI_SANITIZE=ON \
  -DZOZIRI_WERROR=$(WERROR)
# Also for the build, which runs the test programs to list their tests.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp
FUZZ_FLAGS := -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZOZIRI_FUZZ=ON -DZOZIRI_TESTS=OFF -DZOZIRI_WERROR=$(WERROR)
# Seconds per fuzz target in make test; make fuzz runs FUZZ_SECONDS (default 20).
TEST_FUZZ_SECONDS ?= 10
CTEST := QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all deps configure build install package abi-baseline sanitize-build fuzz-build run test bench fuzz clean

all: build

deps:
	@bash scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program, the libraries, their headers and the package files under PREFIX, the programs
# and libraries stripped, with their debug information in a .debug folder beside each; DESTDIR,
# when given, is put before every path, as for a package's staging tree.
PREFIX  ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the same install, stripped, in $(BUILD): zoziri_<version>_<arch>.deb,
# and its debug information: zoziri-dbgsym_<version>_<arch>.ddeb.
package: build
	@cd $(BUILD) && cpack -G DEB

# The editor on the example RAM; without a display, a screenshot of it instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/app/zoziri-host edit; \
	else \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/app/zoziri-host edit --screenshot $(BUILD)/zoziri-editor.png && \
	  echo "No display: the editor was rendered to $(BUILD)/zoziri-editor.png"; \
	fi

# Stores libzoziri's ABI as the baseline of its SONAME, which make test's ABI check compares
# against: after a change that moved ZOZIRI_SOVERSION.
abi-baseline: build
	@bash tests/abi/check-abi $(BUILD) . --store

sanitize-build: deps
	@cmake -S . -B $(BUILD)-asan $(SANITIZE_FLAGS) >/dev/null
	@$(SANITIZE_ENV) cmake --build $(BUILD)-asan -j $(JOBS)

fuzz-build: deps
	@cmake -S . -B $(BUILD)-fuzz $(FUZZ_FLAGS) >/dev/null
	@cmake --build $(BUILD)-fuzz --target fuzz_targets -j $(JOBS)

# The suite, the suite under the sanitizers, then a short run of every fuzz target.
test: build sanitize-build fuzz-build
	@cd $(BUILD) && $(CTEST)
	@cd $(BUILD)-asan && $(SANITIZE_ENV) $(CTEST)
	@FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) bash fuzz/run $(BUILD)-fuzz

# The same build as make and make install, so that its figures are the ones a user gets.
bench: deps
	@cmake -S . -B $(BUILD)-bench $(CMAKE_FLAGS) -DZOZIRI_BENCH=ON -DZOZIRI_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash bench/run $(BUILD)-bench

fuzz: fuzz-build
	@bash fuzz/run $(BUILD)-fuzz

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz
