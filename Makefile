# Two commands on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, starts mivra
#   make test   installs what is missing, builds, runs every test
# Also: make package (the Debian package), make bench (benchmarks beside
# their floors, release build; BENCH_SIZE=50000 or 1000000 for other sizes),
# make build, make deps, make clean.

BUILD       ?= build
BENCH_BUILD ?= build-bench
BENCH_SIZE  ?= 200000
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the tests and the programs need.
PACKAGES := build-essential cmake ninja-build pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev qt6-charts-dev libqt6charts6 libqt6opengl6-dev \
	libsqlcipher-dev sqlcipher libsodium-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-noto-cjk xvfb xauth desktop-file-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test package bench clean

all: build

# Installs only the packages that are missing; no prompt, nothing when all are there.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/mivra

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# build/paydove_<version>_<arch>.deb: both programs, the guide, the icon, the
# menu entry and the licence, installed under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAYDOVE_BUILD_BENCH=ON -DPAYDOVE_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_core make_ledger mivra start
	# Each figure beside its floor on a ledger of BENCH_SIZE transactions
	# (written once into $(BENCH_BUILD)/ledgers), then the programs' start-up.
	[ -f $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older/mivra.dat ] || \
	  $(BENCH_BUILD)/bench/make_ledger $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older --transactions $(BENCH_SIZE)
	bench/compare.sh $(BENCH_BUILD) $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older 3
	bench/startup.sh $(BENCH_BUILD) $(BENCH_SIZE) 5

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
