# Two commands on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, starts mivra
#   make test   installs what is missing, builds, runs every test
# Also: make package (the Debian package), make bench (benchmarks beside
# their floors, the programs' start-up, paydove due beside start's quiet
# logon; release build; BENCH_SIZE=50000 or 1000000 for other sizes),
# make test SANITIZE=1 (the tests under ASan and UBSan), make test WERROR=1
# (warnings as errors, as CI builds), make test LABEL=fast (the quick tests
# alone, without the long crash and scaling runs), make soak (the ledger's
# random sequences run long; SOAK_SEQUENCES, SOAK_SEED), make fuzz (the libFuzzer
# targets), make programs (mivra, start and paydove alone), make build,
# make format-check (every C++ file as the project's .clang-format wants it,
# as CI checks it), make deps, make clean.

SHELL := /bin/bash

SANITIZE    ?= 0
WERROR      ?= 0
# make test SANITIZE=1: the same suite built with ASan and UBSan, in its own folder.
ifeq ($(SANITIZE),1)
BUILD       ?= build-asan
CMAKE_EXTRA := -DPAYDOVE_SANITIZE=ON
else
BUILD       ?= build
CMAKE_EXTRA :=
endif
ifeq ($(WERROR),1)
CMAKE_EXTRA += -DPAYDOVE_WERROR=ON
endif
BENCH_BUILD ?= build-bench
BENCH_SIZE  ?= 200000
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the tests and the programs need.
PACKAGES := build-essential cmake ninja-build pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev qt6-charts-dev libqt6charts6 libqt6opengl6-dev \
	libsqlcipher-dev sqlcipher libsodium-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-noto-cjk xvfb xauth desktop-file-utils appstream appstream-compose man-db time \
	lintian devscripts
# The notification tests run each on a session bus of its own (dbus-run-session).
PACKAGES += dbus-daemon
# The daily check's tests: systemd-analyze checks its units, and a systemd
# user manager of the test's own runs them.
PACKAGES += systemd
# The ledger's key: QtKeychain, and the keyring daemon its tests start.
PACKAGES += qtkeychain-qt6-dev gnome-keyring
# Importing statements: .xlsx workbooks (a zip read by minizip, which
# libxlsxwriter uses too), OFX/QFX (LibOFX); the Excel export (libxlsxwriter).
PACKAGES += libminizip-dev libofx-dev libxlsxwriter-dev
# The format check CI runs before the build (make format-check).
PACKAGES += clang-format

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build programs run test format-check soak package bench fuzz fuzz-deps clean

all: build

# Installs only the packages of a list that are missing; no prompt, nothing
# when all are there.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

# Configured anew on every call, so that a flag (WERROR, SANITIZE) given to
# make reaches a folder configured before without it; CMake keeps the rest.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_EXTRA) \
	  $(if $(filter 1,$(WERROR)),,-DPAYDOVE_WERROR=OFF)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The three programs alone, without the test binaries.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target mivra start paydove

run: programs
	$(BUILD)/bin/mivra

# Under the sanitizers a leak or any undefined behaviour ends the test with an error.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

# ctest lists a skipped test without its reason; the reasons follow, from
# the tests' own output.
test: build
	cd $(BUILD) && $(if $(filter 1,$(SANITIZE)),$(SANITIZER_ENV)) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) \
	  $(if $(LABEL),-L $(LABEL)); status=$$?; \
	awk '/: Skipped$$/ { getline why; next } /^\[  SKIPPED \] [^ ]+ \(/ { print "Skipped " $$4 ": " why }' \
	  Testing/Temporary/LastTest.log 2>/dev/null | sort -u; exit $$status

# Every C++ file git knows, as the project's .clang-format lays it out: the
# files that differ are named with the first place that differs, and the
# check fails. Nothing is changed; `clang-format -i FILE` lays a file out.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

# make soak: the random sequences of saves, repayments, plans and limit
# changes that make test runs briefly (1,500 sequences), run long:
# SOAK_SEQUENCES of them (default 100,000, about ten minutes), from SOAK_SEED.
SOAK_SEQUENCES ?= 100000
SOAK_SEED      ?= $(shell date +%s)
soak: configure
	cmake --build $(BUILD) -j $(JOBS) --target engine_tests
	PAYDOVE_LEDGER_SEQUENCES=$(SOAK_SEQUENCES) PAYDOVE_LEDGER_SEED=$(SOAK_SEED) \
	  $(BUILD)/bin/engine_tests --gtest_filter='LedgerModel.*'

# build/paydove_<version>_<arch>.deb: the three programs, the guide, the icon, the
# menu entry, the software-centre metadata and the licence, installed under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAYDOVE_BUILD_BENCH=ON -DPAYDOVE_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_core bench_backup make_ledger mivra start paydove
	# Each figure beside its floor on a ledger of BENCH_SIZE transactions
	# (written once into $(BENCH_BUILD)/ledgers), then the programs' start-up.
	[ -f $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older/mivra.dat ] || \
	  $(BENCH_BUILD)/bench/make_ledger $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older --transactions $(BENCH_SIZE)
	bench/compare.sh $(BENCH_BUILD) $(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older 3
	bench/startup.sh $(BENCH_BUILD) $(BENCH_SIZE) 5
	bench/cli.sh $(BENCH_BUILD) $(BENCH_SIZE) 9
	PAYDOVE_BENCH_LEDGER=$(BENCH_BUILD)/ledgers/$(BENCH_SIZE)-older $(BENCH_BUILD)/bench/bench_backup

# make fuzz: each libFuzzer target for FUZZ_SECONDS (default 30), built with
# clang, ASan and UBSan in its own folder. Inputs it finds are kept in
# $(FUZZ_BUILD)/corpus; a crash stops the run and leaves the input in
# $(FUZZ_BUILD)/artifacts. Only this target needs clang and its fuzzer runtime.
FUZZ_BUILD    ?= build-fuzz
FUZZ_SECONDS  ?= 30
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_TARGETS  := fuzz_number fuzz_money fuzz_export_name fuzz_group_text fuzz_dates fuzz_statement_text \
                 fuzz_heading_matcher fuzz_workbook fuzz_ofx fuzz_import_plan
# Each input is at most 4 KB; a whole file for the workbook and OFX readers
# at most 64 KB, since a workbook is a zip of several XML parts and OFX says
# much about each row.
FUZZ_FILE_TARGETS := fuzz_workbook fuzz_ofx

fuzz-deps:
	$(call install-missing,$(FUZZ_PACKAGES))

fuzz: deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPAYDOVE_BUILD_FUZZ=ON -DPAYDOVE_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$t, $(FUZZ_SECONDS) s"; \
	  case " $(FUZZ_FILE_TARGETS) " in *" $$t "*) len=65536 ;; *) len=4096 ;; esac; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
	  $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=$$len \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t 2>&1 \
	    | grep -E "^(stat::|==|INFO: Running|#[0-9]+ *DONE|SUMMARY|ERROR|Done)" ; \
	  [ $${PIPESTATUS[0]} -eq 0 ] || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan build-fuzz
