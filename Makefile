# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

DEB_PACKAGES := build-essential cmake pkg-config qt6-base-dev libgl-dev \
	libsqlcipher-dev sqlcipher libcurl4-openssl-dev \
	libgtest-dev libgmock-dev googletest libbenchmark-dev \
	poppler-utils fonts-liberation python3 python3-pyftpdlib

DATA_DIR := $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/Birlwick/Tallyreel2017

.PHONY: deps build run test bench clean

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

# `make test` (and so CI) turns warnings into errors, so a new one fails it;
# `make run` only shows them, so a newer compiler never stops the program building.
WERROR ?= OFF
test: WERROR = ON

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYREEL_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ ! -f "$(DATA_DIR)/Tallyreel.mdb" ]; then $(BUILD_DIR)/src/tallyreel-newdb "$(DATA_DIR)"; fi
	$(BUILD_DIR)/src/tallyreel

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/tallyreel-bench

clean:
	rm -rf $(BUILD_DIR)
