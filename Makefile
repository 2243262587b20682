# SPDX-License-Identifier: GPL-2.0-or-later
# make         - build what the installed packages allow (the window, the web page and the
#                tests each where its tools and libraries are there); installs nothing
# make run     - install what the terminal program and the door need (Debian), build the
#                program with each part whose packages are there too, run it
#                (with the options in ARGS: make run ARGS=--mute)
# make test    - install everything the build and the tests need, build everything, run
#                every test
# make bench   - install what the benchmarks need, build the program and its tools, run the
#                benchmarks, print one table
#                (BASELINE=<commit or build dir>: each figure on that build too, side by side)
# make install - install the program, its manual page and README under PREFIX (DESTDIR too)
# make install-strip - the same, with the program stripped of its debugging information
# make deb     - build the Debian source and binary packages here (kyxapp_<version>.dsc and
#                .tar.xz, kyxapp_<version>_<arch>.deb; the build profiles' packages in
#                build/deb), lintian them and try them out
# Whatever installs packages says which, and why, before it asks apt (tools/install-deps.sh).
BUILD ?= build
# The build's own make runs under this one: its "Entering directory" lines would only be noise.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# The build says one line per part of the program it has built, with how far it has got.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=OFF >/dev/null
# The parts whose tools and libraries are installed (tools/build-options.sh): e.g.
# $(call configure_with,web window) -DBUILD_TESTING=OFF
configure_with = options=$$(bash tools/build-options.sh $(1)) && $(CONFIGURE) $$options
EVERYTHING = -DKYX_WEB=ON -DKYX_WINDOW=ON
DEB_TREE = $(BUILD)/deb

.PHONY: all build run test bench install install-strip deb clean

all: build

build:
	@$(call configure_with,web window tests)
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@bash tools/install-deps.sh run
	@$(call configure_with,web window) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS) --target kyxapp
	@./$(BUILD)/kyxapp $(ARGS)

test:
	@bash tools/install-deps.sh test
	@$(CONFIGURE) $(EVERYTHING) -DBUILD_TESTING=ON
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@bash tools/install-deps.sh bench
	@$(CONFIGURE) $(EVERYTHING) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS)
	@bash bench/run.sh $(BUILD) $(BASELINE)

install install-strip:
	@bash tools/install-deps.sh run
	@$(call configure_with,web window) -DBUILD_TESTING=OFF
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
