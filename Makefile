# Developer entry points. Everything installs its own dependencies first.
#   make check           build into build/ and run the whole suite
#   make demo            run the gallery (a window, or build/gallery.png), and
#                        write it as build/gallery.pdf and build/gallery.svg
#   make check-sanitize  ASan+UBSan build in build-sanitize/, whole suite
#   make check-valgrind  tcltest files under valgrind memcheck (slow)
#   make check-tsan      the painting tests under ThreadSanitizer, build-tsan/
#   make bench           build and run the benchmarks
#   make fuzz-tcl        random command fuzzer under the sanitizer build:
#                        SECONDS=n (default 60) from a clock seed, or
#                        SEEDS=a-b [COMMANDS=n] for exactly those seeds
#   make install         install into Tcl's package directory
#   make package         the Debian package, build-package/vexa_<version>_<arch>.deb
#   make check-package   make package, then install it, try it and remove it
#                        (root: dpkg -i)
#   make doc             doc/manual.md and its pictures from doc/vexa.n

NPROC  := $(shell nproc 2>/dev/null || echo 2)
CMAKE  ?= cmake
CTEST  ?= ctest
CTEST_FLAGS ?= --output-on-failure -j$(NPROC)

.PHONY: all deps build check demo check-sanitize check-tsan check-valgrind bench install clean \
	fuzz-tcl sanitize-build doc package check-package

all: build

deps:
	@scripts/install-deps

build: deps
	$(CMAKE) -S . -B build
	$(CMAKE) --build build -j$(NPROC)

check: build
	cd build && $(CTEST) $(CTEST_FLAGS)

demo: build
	@rm -f build/gallery.pdf build/gallery.svg
	@if [ -n "$${DISPLAY:-}" ]; then \
	  VEXA_EXPORT="$(CURDIR)/build/gallery" TCLLIBPATH="$(CURDIR)/build" \
	    wish demos/gallery.tcl; \
	else \
	  rm -f build/gallery.png; \
	  VEXA_SCREENSHOT="$(CURDIR)/build/gallery.png" VEXA_EXPORT="$(CURDIR)/build/gallery" \
	    TCLLIBPATH="$(CURDIR)/build" tests/with-xvfb wish demos/gallery.tcl && \
	  test -s build/gallery.png && test -s build/gallery.pdf && test -s build/gallery.svg && \
	  echo "make demo: no DISPLAY, so the gallery ran under Xvfb; screenshot written to build/gallery.png"; \
	fi

sanitize-build: deps
	$(CMAKE) -S . -B build-sanitize -DVEXA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build-sanitize -j$(NPROC)

check-sanitize: sanitize-build
	cd build-sanitize && $(CTEST) $(CTEST_FLAGS)

SECONDS ?= 60
SEEDS ?=
COMMANDS ?= 3000
fuzz-tcl: sanitize-build
	fuzz/run-fuzz-tcl build-sanitize $(SECONDS) "$(SEEDS)" $(COMMANDS)

# Memcheck makes wish 20-50 times slower, hence the long timeout.
# The parallel repaint under ThreadSanitizer: the tests that paint.
check-tsan: deps
	$(CMAKE) -S . -B build-tsan -DVEXA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build build-tsan -j$(NPROC)
	cd build-tsan && $(CTEST) $(CTEST_FLAGS) -R '^tcl\.(paint|display|groupcache|layers|gradient|pathitem|inherit)$$'

check-valgrind: deps
	$(CMAKE) -S . -B build-valgrind -DVEXA_VALGRIND=ON -DCMAKE_BUILD_TYPE=Debug \
	  -DVEXA_TEST_TIMEOUT=3600
	$(CMAKE) --build build-valgrind -j$(NPROC)
	cd build-valgrind && $(CTEST) $(CTEST_FLAGS) -R '^tcl\.'

bench: build
	@set -e; found=0; for b in build/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; tests/with-xvfb "$$b"; done; \
	[ $$found = 1 ] || echo "make bench: no benchmarks (bench/*.cpp) yet"; \
	for t in bench/*.tcl; do echo "== $$t"; \
	  TCLLIBPATH=$(CURDIR)/build tests/with-xvfb wish "$$t"; done

doc: build
	scripts/make-doc build

install: build
	$(CMAKE) --install build

# Debian's binary Tcl packages live in /usr/lib/tcltk/<multiarch>.
MULTIARCH := $(shell g++ -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
package: deps
	$(CMAKE) -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DVEXA_TCL_PKGDIR=/usr/lib/tcltk/$(MULTIARCH) -DVEXA_DEBIAN_PACKAGE=ON
	$(CMAKE) --build build-package -j$(NPROC) --target vexa vexa_manpage
	cd build-package && cpack -G DEB

check-package: package
	scripts/check-package build-package

clean:
	rm -rf build build-sanitize build-valgrind build-package
