# Quick start: `make demo` builds the library and runs the examples; `make test` builds and
# runs every test. The build itself is CMake + Ninja in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all configure build demo test install bench clean sanitize

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/examples/qor_demo
	QOR_CPU_CLASS=7 $(BUILD)/examples/qor_demo
	if [ -x $(BUILD)/examples/qor_fortran_host ]; then $(BUILD)/examples/qor_fortran_host; fi

# The full test suite, then the service layer under AddressSanitizer and ThreadSanitizer.
test: build sanitize
	cd $(BUILD) && ctest --output-on-failure --timeout 900 -j $(JOBS)
	@# The reference testers' runs, one summary line each (the runner's last line).
	@for r in $(BUILD)/tests/reference/*/direct/report.txt $(BUILD)/tests/reference/*/adapter/report.txt; do \
	  [ -f "$$r" ] && echo "reference testers, $$(basename $$(dirname $$(dirname $$r))) ($$(basename $$(dirname $$r))): $$(tail -n 1 $$r)"; \
	done; true

sanitize:
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_SANITIZE=address
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure --timeout 900 -j $(JOBS) -L sanitize
	cmake -S . -B $(BUILD)-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_SANITIZE=thread
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && ctest --output-on-failure --timeout 900 -j $(JOBS) -L sanitize

install: build
	cmake --install $(BUILD)

# Times libqor.so per processor class against Debian's serial OpenBLAS and BLIS, which are unpacked
# into $(BUILD)/bench/ref (not installed). Options go through BENCH_ARGS, e.g.
# make bench BENCH_ARGS="--only dgemm --libs qor0,openblas".
bench: configure
	cmake --build $(BUILD) --target qor_bench
	sh bench/fetch_ref_libs.sh $(BUILD)/bench/ref
	$(BUILD)/bench/qor_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan
