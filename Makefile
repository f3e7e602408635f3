# The README's commands. Each installs what is missing first (scripts/deps).
BUILD   ?= build
JOBS    := $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@bash scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The editor on the example RAM; without a display, a screenshot of it instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/app/zoziri-host edit; \
	else \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/app/zoziri-host edit --screenshot $(BUILD)/zoziri-editor.png && \
	  echo "No display: the editor was rendered to $(BUILD)/zoziri-editor.png"; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	@cmake -S . -B $(BUILD)-bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DZOZIRI_BENCH=ON -DZOZIRI_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash bench/run $(BUILD)-bench

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZOZIRI_FUZZ=ON -DZOZIRI_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz --target fuzz_targets -j $(JOBS)
	@bash fuzz/run $(BUILD)-fuzz

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
