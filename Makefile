# The two commands of the README: `make run` and `make test`. Both set up what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
# How long `make fuzz` runs each fuzz target; `make test` gives each a short run.
FUZZ_SECONDS ?= 600
TEST_FUZZ_SECONDS ?= 20

.PHONY: setup build run test test-asan test-tsan fuzz demo bench soak clean screenshots package \
	windows-core

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DVANTREL_AUTOMATION=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-desktop

# Starts the application; without a display of its own it runs on a virtual one.
run: build
	@scripts/run-app.sh $(BUILD)/vantrel-desktop

# Every test: C++ (unit and integration, through CTest) and the pages (Vitest, then axe and a
# keyboard-only walk in Chromium); the unit tests again as Windows programs under Wine; then the
# C++ tests again under the sanitizers, and a short run of every fuzz target.
test: setup
	cmake -S . -B $(TEST_BUILD) -DVANTREL_AUTOMATION=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd ui && npx tsc --noEmit && npx vitest run && npm run --silent a11y
	$(MAKE) --no-print-directory windows-core
	windows/run-tests.sh $(WINDOWS_BUILD) -j $(JOBS)
	$(MAKE) --no-print-directory test-asan test-tsan
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

# The portable core and its unit tests as Windows programs, built by MinGW-w64 over Windows
# builds of the libraries it uses (Brotli's from Debian's source package, hence the source
# entries); windows/run-tests.sh runs them under Wine.
windows-core: setup
	@windows/add-debian-source-entries.sh
	cmake -S windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Sanitizer options of every process under test, the executable included: leaks are looked for
# everywhere but in what system libraries keep for themselves (tests/sanitizers/lsan.supp), and
# UBSan passes over the page engine's own shared pointers (tests/sanitizers/ubsan.supp).
ASAN_OPTIONS_TESTS = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp
TSAN_OPTIONS_TESTS = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# Unit, integration and end-to-end tests and the executable with AddressSanitizer and
# UndefinedBehaviorSanitizer (no benchmarks).
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DVANTREL_AUTOMATION=ON -DVANTREL_SANITIZER=address \
		-DVANTREL_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(ASAN_OPTIONS_TESTS) ctest --output-on-failure -j $(JOBS)

# The unit tests of the asynchronous runtime and the link core with ThreadSanitizer (only these
# are built).
test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -DVANTREL_SANITIZER=thread -DVANTREL_BUILD_APP=OFF \
		-DVANTREL_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target unit_tests
	cd $(TSAN_BUILD) && $(TSAN_OPTIONS_TESTS) ctest --output-on-failure -j $(JOBS) -L unit

# libFuzzer targets built by Debian's clang (tests/fuzz), each run for FUZZ_SECONDS from its
# seed corpus: `make fuzz FUZZ_SECONDS=3600` for a long run.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_SANITIZER=fuzz \
		-DVANTREL_BUILD_APP=OFF -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The application against a simulated heart-rate sensor on a private bus, for anyone without
# Bluetooth hardware.
demo: build
	tools/bluez_sim/with-simulated-bluez.sh tools/bluez_sim/configs/demo.json \
		scripts/run-app.sh $(BUILD)/vantrel-desktop

# Every benchmark, each figure beside its budget; fails when one is missed, after running them all.
# The build the tests use: the benchmarks that drive the executable need its automation.
bench: setup
	cmake -S . -B $(TEST_BUILD) -DVANTREL_AUTOMATION=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target benchmarks vantrel-desktop
	@scripts/run-benchmarks.sh $(TEST_BUILD)

# The Debian package, from the build `make run` uses: $(BUILD)/vantrel-desktop_<version>_amd64.deb.
package: setup
	cmake -S . -B $(BUILD) -DVANTREL_AUTOMATION=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-desktop vantrel-desktop-docs
	cd $(BUILD) && cpack -G DEB

# A long live session watched from outside (a benchmark, not a test): memory, descriptors and
# threads of every process, minute by minute. SOAK_MINUTES sets its length.
SOAK_MINUTES ?= 30
soak: setup
	cmake -S . -B $(TEST_BUILD) -DVANTREL_AUTOMATION=ON
	cmake --build $(TEST_BUILD) -j $(JOBS) --target vantrel-desktop
	xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
		/usr/bin/python3 bench/soak/soak.py --app $(TEST_BUILD)/vantrel-desktop \
		--minutes $(SOAK_MINUTES)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)

# Screenshots of the pages in headless Chromium with a fake bridge (see ui/scripts/).
screenshots:
	@scripts/setup.sh
	cd ui && npm run --silent screenshots
