# Set-up and everyday commands. `make run` and `make test` are all a new
# machine needs; both install the Debian packages that are missing first.

BUILD      := build
DEBUG_DIR  := $(BUILD)/debug
TEST_DIR   := $(BUILD)/test
RELEASE_DIR := $(BUILD)/release
BENCH_DIR  := $(BUILD)/bench
TSAN_DIR   := $(BUILD)/tsan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

PACKAGES := cmake g++ make clang-format python3 libgtest-dev qt6-base-dev xvfb xauth libsqlite3-dev fonts-dejavu-core pkg-config openbox libxcb1-dev libxcb-xtest0-dev ccache libqt6svg6 fonts-liberation poppler-utils ninja-build
# Programs the benchmarks measure against: installed by `make bench` only,
# never by `make run` or `make test`; they are not part of the product.
BENCH_PACKAGES := buku plank libglib2.0-dev
# A print queue for `make print-check` only: the CUPS scheduler and a
# printer that writes PDF files.
PRINT_PACKAGES := cups printer-driver-cups-pdf
PRINT_QUEUE := SiteloftPDF

# Leaks reported from system libraries (fontconfig, X) are suppressed; our
# own code gets no suppression.
TEST_ENV := QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/lsan.supp

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps bench-deps configure-debug run run-bar test test-tsan bench clean report-pdfs \
  print-check check-format test-release

# $(call install-missing,packages): installs those not installed yet. One
# dpkg-query for all of them keeps an everyday `make run` quick.
define install-missing
	@installed=" $$(dpkg-query -W -f='$${db:Status-Abbrev}$${Package}\n' $(1) 2>/dev/null | \
	  sed -n 's/^ii *//p' | tr '\n' ' ') "; \
	missing=""; \
	for p in $(1); do \
	  case "$$installed" in *" $$p "*) ;; *) missing="$$missing $$p" ;; esac; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

bench-deps:
	$(call install-missing,$(BENCH_PACKAGES))

# Configures only a build folder that is not configured yet; later builds
# re-run CMake by themselves when a CMake list changes. A new folder gets
# Ninja, whose check of a built tree is quick; one made earlier with
# Makefiles keeps them.
configure-debug:
	@[ -f $(DEBUG_DIR)/CMakeCache.txt ] || cmake -S . -B $(DEBUG_DIR) -DCMAKE_BUILD_TYPE=Debug \
	  $$(command -v ninja >/dev/null && echo -G Ninja)

# SITLOG keeps its files in its current folder; `make run` starts it in the
# user's data folder, never in the checkout.
SITLOG_DATA := $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/sitlog

run: deps configure-debug
	cmake --build $(DEBUG_DIR) -j $(JOBS) --target sitlog
	@mkdir -p "$(SITLOG_DATA)"
	cd "$(SITLOG_DATA)" && exec "$(CURDIR)/$(DEBUG_DIR)/app/sitlog"

# The bar keeps its configuration in the user's configuration folder, made
# from the starter file when missing; never in the checkout or build tree.
BAR_CONFIG := $(or $(XDG_CONFIG_HOME),$(HOME)/.config)/pegrl32

run-bar: deps configure-debug
	cmake --build $(DEBUG_DIR) -j $(JOBS) --target pegrl32
	@sh launcher/place_bar_config.sh "$(BAR_CONFIG)" "$(DEBUG_DIR)/launcher" launcher/pegrl32.ini
	exec "$(CURDIR)/$(DEBUG_DIR)/launcher/pegrl32"

# Every C++ source of the checkout in the repository's one format. Files are
# checked in parallel batches, so the check adds seconds to a test run.
check-format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 -P $(JOBS) -n 40 clang-format --dry-run --Werror \
	  || { echo "Misformatted sources above: run clang-format -i on them."; exit 1; }

test: deps check-format
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSITELOFT_WERROR=ON -DSITELOFT_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -LE x11
	@if ctest --test-dir $(TEST_DIR) -N -L x11 | grep -q "Total Tests: [1-9]"; then \
	  cd $(TEST_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -L x11; \
	fi

# Every suite in an optimised build (RelWithDebInfo, no sanitizers), as a
# packager ships it: an order of events or an uninitialised value that the
# slower Debug build hides shows here. Run by hand, not by CI.
test-release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $$(command -v ninja >/dev/null && echo -G Ninja)
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cd $(RELEASE_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over every suite but the X11 ones, in a build of its own.
# Run by hand after a change to threads, locks or shared state; CI does not
# run it (a second full build). Any report fails its test (TSan's exit
# code); only Qt's own uninstrumented internals are suppressed, in tsan.supp,
# each entry with its reason.
TSAN_ENV := QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="suppressions=$(CURDIR)/tsan.supp second_deadlock_stack=1 history_size=4"

test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DSITELOFT_TSAN=ON \
	  $$(command -v ninja >/dev/null && echo -G Ninja)
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) -LE x11

# The six reports as PDF files (and a PNG of each page) in build/reports.
report-pdfs: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSITELOFT_WERROR=ON -DSITELOFT_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS) --target sitlog_report_pdfs_test
	cd $(TEST_DIR) && $(TEST_ENV) ctest --output-on-failure -R sitlog_report_pdfs_test

# A report printed from the preview to a real CUPS queue (one that writes
# PDF files into ~/PDF): one job holding every page. Starts the scheduler
# when it is not running and makes the queue when it is missing.
print-check: deps
	$(call install-missing,$(PRINT_PACKAGES))
	@lpstat -r >/dev/null 2>&1 || $(SUDO) /usr/sbin/cupsd
	@lpstat -p $(PRINT_QUEUE) >/dev/null 2>&1 || $(SUDO) lpadmin -p $(PRINT_QUEUE) -E -v cups-pdf:/ \
	  -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSITELOFT_WERROR=ON -DSITELOFT_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS) --target sitlog_report_pdfs_test
	cd $(TEST_DIR) && $(TEST_ENV) programs/sitlog/sitlog_report_pdfs_test \
	  --gtest_filter='*PrintToAQueue*'

bench: deps bench-deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DSITELOFT_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@benches=$$(find $(BENCH_DIR)/bench -maxdepth 2 -type f -executable -name 'bench_*' 2>/dev/null | sort); \
	if [ -z "$$benches" ]; then \
	  echo "There are no benchmarks yet."; \
	else \
	  for b in $$benches; do echo "== $$b"; $$b || exit 1; done; \
	fi

clean:
	rm -rf $(BUILD)
