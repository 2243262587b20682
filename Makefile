# SPDX-License-Identifier: GPL-2.0-or-later
# make build   - install what the tests need (Debian), build everything
# make run     - install what building needs (Debian), build the program alone, run it
#                (with the options in ARGS: make run ARGS=--mute)
# make test    - install what the tests need too, build everything, run every test
# make bench   - build the program and its tools, run the benchmarks, print one table
#                (BASELINE=<commit or build dir>: each figure on that build too, side by side)
# make install - install the program, its manual page and README under PREFIX (DESTDIR too)
# make install-strip - the same, with the program stripped of its debugging information
# make deb     - build the Debian source and binary packages here (kyxapp_<version>.dsc and
#                .tar.xz, kyxapp_<version>_<arch>.deb), lintian them and try them out
BUILD ?= build
# The build's own make runs under this one: its "Entering directory" lines would only be noise.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF >/dev/null
DEB_TREE = $(BUILD)/deb

.PHONY: all build run test bench install install-strip deb clean

all: build

build:
	@bash tools/install-deps.sh test
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=ON
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@bash tools/install-deps.sh run
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS) --target kyxapp
	@./$(BUILD)/kyxapp $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@bash tools/install-deps.sh bench
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS)
	@bash bench/run.sh $(BUILD) $(BASELINE)

install install-strip:
	@bash tools/install-deps.sh run
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS) --target kyxapp
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) $(if $(filter install-strip,$@),--strip)

# The packages are built from a copy of the project's files (tools/build-debian-packages.sh),
# so that the build's by-products and what dpkg-buildpackage writes stay out of the tree.
deb:
	@bash tools/install-deps.sh deb
	@bash tools/build-debian-packages.sh $(DEB_TREE) $(JOBS) > /dev/null
	@cp $(DEB_TREE)/kyxapp_*.dsc $(DEB_TREE)/kyxapp_*.tar.xz $(DEB_TREE)/kyxapp_*.deb .
	@ls kyxapp_*.dsc kyxapp_*.tar.xz kyxapp_*.deb
	@PACKAGES=$(DEB_TREE) SOURCE_DIR=. bash tests/cli/package_test.sh

clean:
	rm -rf $(BUILD) kyxapp_*.deb kyxapp_*.dsc kyxapp_*.tar.xz
