# SPDX-License-Identifier: GPL-2.0-or-later
# make build   - install what the tests need (Debian), build everything
# make run     - install what building needs (Debian), build the program alone, run it
#                (with the options in ARGS: make run ARGS=--mute)
# make test    - install what the tests need too, build everything, run every test
# make bench   - build the program and its tools, run the benchmarks, print one table
#                (BASELINE=<commit or build dir>: each figure on that build too, side by side)
# make install - install the program, its manual page and README under PREFIX (DESTDIR too)
# make deb     - build the Debian package kyxapp_<version>_<arch>.deb here, and lintian it
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
DEB_TREE = $(BUILD)/deb

.PHONY: all build run test bench install deb clean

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

install:
	@bash tools/install-deps.sh run
	@$(CMAKE_CONFIGURE) -DBUILD_TESTING=OFF
	@cmake --build $(BUILD) -j $(JOBS) --target kyxapp
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The package is built from a copy of the tree, so that the build's by-products and the
# files dpkg-buildpackage writes beside the source stay out of the project.
deb:
	@bash tools/install-deps.sh deb
	@rm -rf $(DEB_TREE) && mkdir -p $(DEB_TREE)/kyxapp
	@tar --exclude=./.git --exclude=./$(BUILD) --exclude='./*.deb' -cf - . | tar -xf - -C $(DEB_TREE)/kyxapp
	@cd $(DEB_TREE)/kyxapp && dpkg-buildpackage -us -uc -b -j$(JOBS) >../build.log 2>&1 || \
	  { tail -n 40 ../build.log; echo "dpkg-buildpackage failed: $(DEB_TREE)/build.log"; exit 1; }
	@cp $(DEB_TREE)/kyxapp_*.deb .
	@ls kyxapp_*.deb
	@lintian --fail-on error $(DEB_TREE)/kyxapp_*.changes

clean:
	rm -rf $(BUILD) kyxapp_*.deb
