# Two entry points: `make run` and `make test`. Both install what is missing first.
#
# Each has its own build folder, so switching between them rebuilds nothing
# that hasn't changed: `make test` (and so CI) builds everything in build/ with
# warnings as errors, so a new one fails it; `make run` builds only the program
# and tallyreel-newdb in build-run/ and shows warnings, so a newer compiler
# never stops the program building. `make install` and `make package` use
# build-run/ too.
BUILD_DIR ?= build
RUN_DIR ?= build-run
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# libxkbcommon-dev: Qt's CMake files look for it at every configure, and
# say it is missing when it isn't there.
DEB_PACKAGES := build-essential cmake pkg-config qt6-base-dev libgl-dev libxkbcommon-dev \
	libsqlcipher-dev sqlcipher libcurl4-openssl-dev \
	libgtest-dev libgmock-dev googletest libbenchmark-dev \
	poppler-utils fonts-liberation python3 python3-pyftpdlib \
	qt6-base-private-dev qt6-qpa-plugins librsvg2-bin file dpkg-dev desktop-file-utils appstream lintian

DATA_DIR := $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/Birlwick/Tallyreel2017

.PHONY: deps build build-run program run test bench install package clean

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYREEL_WERROR=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-run: deps
	cmake -S . -B $(RUN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYREEL_WERROR=OFF -DTALLYREEL_TESTS=OFF

program: build-run
	cmake --build $(RUN_DIR) -j $(JOBS) --target tallyreel tallyreel-newdb

run: program
	@# A refusal (a backup or a compaction's copy beside the missing database)
	@# still starts the program, which finishes the compaction or explains.
	@if [ ! -f "$(DATA_DIR)/Tallyreel.mdb" ]; then $(RUN_DIR)/src/tallyreel-newdb "$(DATA_DIR)" || true; fi
	$(RUN_DIR)/src/tallyreel

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/tallyreel-bench

# `make install PREFIX=... DESTDIR=...`; asks for sudo only when the target
# folder isn't writable.
install: build-run
	cmake --build $(RUN_DIR) -j $(JOBS)
	@dest="$(DESTDIR)$(PREFIX)"; mkdir -p "$$dest" 2>/dev/null; \
	if [ -w "$$dest" ]; then sudo=; else sudo="$(SUDO)"; fi; \
	echo "Installing into $$dest"; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install $(RUN_DIR) --prefix "$(PREFIX)"

package: build-run
	cmake --build $(RUN_DIR) -j $(JOBS)
	cd $(RUN_DIR) && cpack -G DEB
	@ls $(RUN_DIR)/tallyreel_*.deb

clean:
	rm -rf $(BUILD_DIR) $(RUN_DIR)
