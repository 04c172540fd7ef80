# folio: `make run` builds folio and opens the sample book, `make test` builds
# everything and runs every suite.
BUILD    ?= build
ASAN     ?= build-asan
TSAN     ?= build-tsan
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Warnings stop the developers' builds (make, run, test, test-asan,
# test-tsan, bench, fuzz); `make WERROR=OFF ...` lets them through. The
# package, and cmake run by hand, show them without stopping.
WERROR   ?= ON
DEV_FLAGS = $(CMAKE_FLAGS) -DFOLIO_WERROR=$(WERROR)

.PHONY: all deps configure build run test test-asan test-tsan test-builds bench fuzz install uninstall deb screenshots clean

FUZZ_SECONDS ?= 30
TSAN_TESTS ?= FileMap|LineCount|LookAhead|EndWalk|EndInTheViewer|PassWholeShifts|TextScan|LongLines

PREFIX ?= /usr/local

all: build

deps:
	@bash scripts/install-deps.sh

# Configured when new, and again when WERROR is not what its cache holds; a
# setting made in the cache by hand stays otherwise.
configure: deps
	@grep -qsx 'FOLIO_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt && [ -f $(BUILD)/build.ninja ] || \
	  cmake -S . -B $(BUILD) $(DEV_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests and their libraries are for `make test`.
run: configure
	cmake --build $(BUILD) --target folio -j $(JOBS)
	$(BUILD)/folio examples/book

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN) $(DEV_FLAGS) -DFOLIO_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# The suites that run the threads counting a chapter's lines, under
# ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(TSAN) $(DEV_FLAGS) -DFOLIO_SANITIZE_THREAD=ON
	cmake --build $(TSAN) -j $(JOBS) --target platform_tests shell_tests
	cd $(TSAN) && ctest --output-on-failure -j $(JOBS) -L unit -R '$(TSAN_TESTS)'

# Every build type with GCC and clang, each in a fresh directory, with
# warnings as errors (two to four minutes on 15 cores; CI runs it).
test-builds: deps
	bash scripts/test-builds.sh

bench: build
	@bash scripts/install-deps.sh bench
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	bash bench/run.sh $(BUILD)

fuzz:
	FOLIO_WERROR=$(WERROR) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The files installed, with DESTDIR, for `make uninstall`: CMake's own
# install_manifest.txt is rewritten by every cpack run and leaves DESTDIR out.
INSTALLED ?= $(BUILD)/installed_files.txt

install: build
	DESTDIR="$(abspath $(DESTDIR))" cmake --install $(BUILD) --prefix $(PREFIX)
	sed 's|^|$(abspath $(DESTDIR))|' $(BUILD)/install_manifest.txt > $(INSTALLED)

uninstall:
	@bash scripts/uninstall.sh $(INSTALLED)

# The package is built in a tree of its own, without the tests, with tinfo
# linked as a shared library and with the distribution's flags, as Debian
# wants it: dpkg-buildflags' with all its hardening (fortify, the stack
# protector, PIE, relro and bindnow). DEB_BUILD_MAINT_OPTIONS and dpkg's
# DEB_CXXFLAGS_APPEND and the like change them, as for any package.
DEB_BUILD ?= $(BUILD)-deb
deb: export DEB_BUILD_MAINT_OPTIONS ?= hardening=+all
deb: deps
	cppflags=$$(dpkg-buildflags --get CPPFLAGS) && cxxflags=$$(dpkg-buildflags --get CXXFLAGS) && \
	  ldflags=$$(dpkg-buildflags --get LDFLAGS) && \
	  cmake -S . -B $(DEB_BUILD) $(CMAKE_FLAGS) -DFOLIO_TESTS=OFF -DFOLIO_LINK_TINFO_IN=OFF \
	    -DFOLIO_WERROR=OFF "-DCMAKE_CXX_FLAGS=$$cppflags $$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$$ldflags"
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/folio_*.deb

# The README's pictures, drawn from the real program.
screenshots: build
	@bash scripts/install-deps.sh docs
	bash scripts/screenshots.sh $(BUILD)/folio doc/images

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(DEB_BUILD)
