# The two commands: `make play` and `make test`. Each installs what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
export NODE_PATH := /usr/share/nodejs:/usr/lib/nodejs
EMULATOR := -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch"

.PHONY: play play-build test deps native web asan tsan fuzz-build fuzz test-native test-web test-asan test-tsan test-fuzz test-browser bench clean

deps:
	@bash scripts/deps.sh

native: deps
	@cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole game, the server and their tests.
asan: deps
	@cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DPILORIN_SANITIZE=ON -DPILORIN_ENGINE_AND_NETWORK_ONLY=OFF >/dev/null
	@cmake --build $(BUILD)/asan -j $(JOBS)

# libFuzzer targets (clang-14, ASan + UBSan): the network readers, the room service, the WebSocket
# frame reader and a rogue phone's calls in a room match. `make fuzz` runs each for FUZZ_SECONDS;
# `make test` runs each for a few seconds, so that a crash in a seed stops it.
FUZZ_SECONDS ?= 300
fuzz-build: deps
	@CXX=clang++-14 cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILORIN_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS)

fuzz: fuzz-build
	@bash scripts/fuzz.sh $(BUILD)/fuzz $(FUZZ_SECONDS)

# The browser build, then the folder the server serves (build/web-root): the page, the
# WebAssembly and the generated art, sound and icons.
web: deps
	@emcmake cmake -S . -B $(BUILD)/web -DCMAKE_BUILD_TYPE=Release $(EMULATOR) >/dev/null
	@cmake --build $(BUILD)/web -j $(JOBS)
	@WEB_BUILD=$(BUILD)/web bash scripts/web_root.sh $(BUILD)/web-root

# What `make play` needs and nothing more: the server and the browser client, no test binaries.
play-build: deps
	@cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS) --target pilorin-server
	@emcmake cmake -S . -B $(BUILD)/web -DCMAKE_BUILD_TYPE=Release $(EMULATOR) >/dev/null
	@cmake --build $(BUILD)/web -j $(JOBS) --target pilorin
	@WEB_BUILD=$(BUILD)/web bash scripts/web_root.sh $(BUILD)/web-root

# ThreadSanitizer over the room workers, the Redis room directory and pilorin-server itself
# (run as its own process under phones on many threads): only their tests and what they need.
tsan: deps
	@cmake -S . -B $(BUILD)/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILORIN_TSAN=ON >/dev/null
	@cmake --build $(BUILD)/tsan -j $(JOBS) --target server_race_tests redis_directory_tests server_threads_tests pilorin-server

test-native: native
	@cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	@cd $(BUILD)/asan && ctest --output-on-failure -j $(JOBS)

test-tsan: tsan
	@cd $(BUILD)/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -R '^(server_race_tests|redis_directory_tests|server_threads_tests)$$'

test-fuzz: fuzz-build
	@bash scripts/fuzz.sh $(BUILD)/fuzz 5

test-web: web
	@cd $(BUILD)/web && ctest --output-on-failure -j $(JOBS)

# End-to-end in Debian's Chromium (playwright-core from the lockfile), against the game's
# server when it is built.
test-browser: native web
	@PILORIN_WEB_ROOT=$(BUILD)/web-root PILORIN_SERVER=$(BUILD)/native/server/pilorin-server \
	  node --test --test-concurrency=1 tests/browser/

test: test-native test-asan test-tsan test-fuzz test-web test-browser

# Stays in the foreground serving the game; HOST and PORT go to the server
# (make play HOST=0.0.0.0 PORT=8080 opens it to the phones on the same network).
HOST ?= 127.0.0.1
PORT ?= 8080
play: play-build
	@bash scripts/play.sh --host $(HOST) --port $(PORT)

bench: native web
	@bash scripts/bench.sh
	@PILORIN_WEB_ROOT=$(BUILD)/web-root PILORIN_SERVER=$(BUILD)/native/server/pilorin-server bash scripts/bench_web.sh

clean:
	rm -rf $(BUILD)
