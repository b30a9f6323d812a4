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

# Every build folder is made by Ninja. A folder an older checkout made with another generator is
# made anew, since CMake refuses to switch generators in place.
export CMAKE_GENERATOR = Ninja
# The nested builds (the Windows libraries and core) keep to the same number of jobs.
export CMAKE_BUILD_PARALLEL_LEVEL = $(JOBS)
#   $(call configure,BUILD_FOLDER,CMAKE_OPTIONS[,SOURCE_FOLDER])
configure = grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(1)/CMakeCache.txt || rm -rf $(1); \
	cmake -S $(or $(3),.) -B $(1) $(2)

# The test flavours keep line tables only (-g1): enough for every stack a sanitizer, a core dump
# or gdb prints, and far less for the compiler and linker to write than full debug information.
# They compile their sources in batches (cmake/unity_build.cmake).
TEST_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# AddressSanitizer's build optimises at -O1, as its authors advise: GCC's undefined-behaviour
# checks make -O2 take some 1.6 times as long to compile, and -O1 keeps every report.
ASAN_TEST_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
	-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

.PHONY: setup build run test check test-build test-ctest test-pages test-a11y test-windows \
	test-asan test-tsan test-fuzz fuzz demo bench soak clean screenshots package windows-core

setup:
	@scripts/setup.sh

build: setup
	$(call configure,$(BUILD),-DVANTREL_AUTOMATION=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-desktop

# Starts the application; without a display of its own it runs on a virtual one.
run: build
	@scripts/run-app.sh $(BUILD)/vantrel-desktop

# Every test: C++ (unit and integration, through CTest) and the pages (Vitest, then axe and a
# keyboard-only walk in Chromium); the unit tests again as Windows programs under Wine; then the
# C++ tests again under the sanitizers, and a short run of every fuzz target. Ends with the wall
# time of each stage (scripts/run-tests.sh).
test:
	@scripts/run-tests.sh

# The daily loop: the unit tests and the pages' tests, each built and run incrementally.
check: setup
	$(call configure,$(TEST_BUILD),-DVANTREL_AUTOMATION=ON -DVANTREL_BUILD_BENCH=OFF $(TEST_FLAGS))
	cmake --build $(TEST_BUILD) -j $(JOBS) --target unit_tests
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit
	cd ui && npx tsc --noEmit && npx vitest run

# The stages of `make test`, each on its own.
test-build: setup
	$(call configure,$(TEST_BUILD),-DVANTREL_AUTOMATION=ON -DVANTREL_BUILD_BENCH=OFF $(TEST_FLAGS))
	cmake --build $(TEST_BUILD) -j $(JOBS)

test-ctest:
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

test-pages:
	cd ui && npx tsc --noEmit && npx vitest run

test-a11y:
	cd ui && npm run --silent a11y

test-windows: windows-core
	windows/run-tests.sh $(WINDOWS_BUILD) -j $(JOBS)

test-fuzz:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

# The portable core and its unit tests as Windows programs, built by MinGW-w64 over Windows
# builds of the libraries it uses (Brotli's from Debian's source package, hence the source
# entries); windows/run-tests.sh runs them under Wine.
windows-core: setup
	@windows/add-debian-source-entries.sh
	$(call configure,$(WINDOWS_BUILD),,windows)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# Sanitizer options of every process under test, the executable included: leaks are looked for
# everywhere but in what system libraries keep for themselves (tests/sanitizers/lsan.supp); UBSan
# passes over nothing.
ASAN_OPTIONS_TESTS = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp
TSAN_OPTIONS_TESTS = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# Unit, integration and end-to-end tests and the executable with AddressSanitizer and
# UndefinedBehaviorSanitizer (no benchmarks).
test-asan: setup
	$(call configure,$(ASAN_BUILD),-DVANTREL_AUTOMATION=ON -DVANTREL_SANITIZER=address \
		-DVANTREL_BUILD_BENCH=OFF $(ASAN_TEST_FLAGS))
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(ASAN_OPTIONS_TESTS) ctest --output-on-failure -j $(JOBS)

# The unit tests of the asynchronous runtime and the link core with ThreadSanitizer (only these
# are built).
test-tsan: setup
	$(call configure,$(TSAN_BUILD),-DVANTREL_SANITIZER=thread -DVANTREL_BUILD_APP=OFF \
		-DVANTREL_BUILD_BENCH=OFF $(TEST_FLAGS))
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target unit_tests
	cd $(TSAN_BUILD) && $(TSAN_OPTIONS_TESTS) ctest --output-on-failure -j $(JOBS) -L unit

# libFuzzer targets built by Debian's clang (tests/fuzz), each run for FUZZ_SECONDS from its
# seed corpus: `make fuzz FUZZ_SECONDS=3600` for a long run.
fuzz: setup
	$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DVANTREL_SANITIZER=fuzz \
		-DVANTREL_BUILD_APP=OFF -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF $(TEST_FLAGS))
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
	$(call configure,$(TEST_BUILD),-DVANTREL_AUTOMATION=ON -DVANTREL_BUILD_BENCH=ON $(TEST_FLAGS))
	cmake --build $(TEST_BUILD) -j $(JOBS) --target benchmarks vantrel-desktop
	@scripts/run-benchmarks.sh $(TEST_BUILD)

# The Debian package, from the build `make run` uses: $(BUILD)/vantrel-desktop_<version>_amd64.deb.
package: setup
	$(call configure,$(BUILD),-DVANTREL_AUTOMATION=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-desktop vantrel-desktop-docs
	cd $(BUILD) && cpack -G DEB

# A long live session watched from outside (a benchmark, not a test): memory, descriptors and
# threads of every process, minute by minute. SOAK_MINUTES sets its length.
SOAK_MINUTES ?= 30
soak: setup
	$(call configure,$(TEST_BUILD),-DVANTREL_AUTOMATION=ON -DVANTREL_BUILD_BENCH=ON $(TEST_FLAGS))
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
