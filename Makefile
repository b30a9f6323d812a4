# The two commands of the README: `make run` and `make test`. Both set up what is missing first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: setup build run test demo bench soak clean screenshots

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DVANTREL_AUTOMATION=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vantrel-desktop

# Starts the application; without a display of its own it runs on a virtual one.
run: build
	@scripts/run-app.sh $(BUILD)/vantrel-desktop

# Every test: C++ (unit and integration, through CTest) and the pages (Vitest).
test: setup
	cmake -S . -B $(TEST_BUILD) -DVANTREL_AUTOMATION=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd ui && npx tsc --noEmit && npx vitest run

# The application against a simulated heart-rate sensor on a private bus, for anyone without
# Bluetooth hardware.
demo: build
	tools/bluez_sim/with-simulated-bluez.sh tools/bluez_sim/configs/demo.json \
		scripts/run-app.sh $(BUILD)/vantrel-desktop

bench: setup
	cmake -S . -B $(BUILD) -DVANTREL_AUTOMATION=OFF
	cmake --build $(BUILD) -j $(JOBS)
	@scripts/run-benchmarks.sh $(BUILD)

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
	rm -rf $(BUILD) $(TEST_BUILD)

# Screenshots of the pages in headless Chromium with a fake bridge (see ui/scripts/).
screenshots:
	@scripts/setup.sh screenshots
	cd ui && npm run --silent screenshots
