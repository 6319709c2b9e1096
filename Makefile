# Front door to the CMake build. `make run` and `make test` are the whole
# set-up on a fresh machine.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE    ?= cmake
GENERATOR_FLAGS ?=

# Debian packages: to build and test (MPI for the example of slab builds), to run the benchmarks, to fuzz, to render pictures.
PKGS_BUILD   := g++ make cmake libgtest-dev libcli11-dev python3-vtk9 pybind11-dev python3-dev python3-numpy python3-pytest python3-matplotlib python3-venv python3-setuptools python3-wheel python3-build python3-mypy jupyter-nbconvert python3-ipykernel zlib1g-dev pkg-config libhdf5-dev python3-h5py
PKGS_MPI     := libopenmpi-dev openmpi-bin
PKGS_BENCH   := libbenchmark-dev libfftw3-dev
PKGS_FUZZ    := clang libclang-rt-14-dev
PKGS_GALLERY := python3-vtk9 xvfb xauth
# The browser playground: the WebAssembly compiler and, for its tests, a browser.
PKGS_WEB     := emscripten chromium
WEB_BUILD    ?= build-web

.PHONY: all deps deps-bench deps-fuzz deps-gallery deps-web web configure build run test bench fuzz format format-check gallery clean

all: build

define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    (apt-get update -qq || true) && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages:$$missing"; echo "Run: sudo apt-get install -y$$missing"; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PKGS_BUILD) $(PKGS_MPI))
deps-bench:
	$(call install_missing,$(PKGS_BUILD) $(PKGS_MPI) $(PKGS_BENCH))
deps-fuzz:
	$(call install_missing,$(PKGS_BUILD) $(PKGS_FUZZ))
deps-gallery:
	$(call install_missing,$(PKGS_BUILD) $(PKGS_GALLERY))

# The page's npm packages (three.js, the bundler, the browser driver for the
# tests) by the committed lockfile, into the web build folder; npm's own
# cache stays there too.
deps-web:
	$(call install_missing,$(PKGS_WEB))
	@mkdir -p $(WEB_BUILD)/npm
	@cp web/package.json web/package-lock.json $(WEB_BUILD)/npm/
	@if ! cmp -s web/package-lock.json $(WEB_BUILD)/npm/node_modules/.package-lock.json.src 2>/dev/null; then \
	  cd $(WEB_BUILD)/npm && npm ci --no-audit --no-fund --loglevel=error --cache "$$PWD/../npm-cache" && \
	  cp package-lock.json node_modules/.package-lock.json.src; \
	fi

# The playground, built into $(WEB_BUILD)/; $(WEB_BUILD)/site/ holds only what
# a web server needs: serve it with any static file server
# (python3 -m http.server -d $(WEB_BUILD)/site) and open index.html.
web: deps-web
	NODE_PATH=/usr/share/nodejs emcmake $(CMAKE) -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DDDA_WEB=ON -DDDA_THREADING=OFF
	NODE_PATH=/usr/share/nodejs $(CMAKE) --build $(WEB_BUILD) -j $(JOBS)

configure: deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDDA_WEB_SITE=$(abspath $(WEB_BUILD)) $(CMAKE_FLAGS)

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Builds the pool listed in Misc/TestList.txt; outputs land in $(BUILD)/run.
run: build
	@if [ -x $(BUILD)/bin/targetpool ]; then \
	  cd $(BUILD)/run && ../bin/targetpool; \
	else echo "targetpool is not built yet: the libraries are built in $(BUILD)/lib"; fi

# The playground's browser tests run too when Emscripten and Chromium are
# installed (make deps-web): the page is built first (before the build, which
# puts its viewer into the Python package).
test:
	@if command -v emcc >/dev/null 2>&1 && [ -x /usr/bin/chromium ]; then $(MAKE) --no-print-directory web; fi
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-bench
	$(CMAKE) -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DDDA_BUILD_TESTS=OFF -DDDA_BUILD_BENCH=ON
	$(CMAKE) --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bin/bench_*; do [ -x "$$b" ] && "$$b" $(BENCH_FLAGS) || exit 1; done

fuzz: deps-fuzz
	@if [ -f fuzz/run.sh ]; then bash fuzz/run.sh; else echo "no fuzz harnesses yet"; fi

FORMAT_FILES = $(shell git ls-files '*.h' '*.cpp' 2>/dev/null)
format:
	clang-format -i $(FORMAT_FILES)
format-check:
	clang-format --dry-run --Werror $(FORMAT_FILES)

gallery: deps-gallery build
	@if [ -f docs/gallery.sh ]; then bash docs/gallery.sh $(BUILD); else echo "no gallery script yet"; fi

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz $(WEB_BUILD)
