BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
# Also for the build: the code generators it runs are instrumented too.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEVO_WERROR=ON

.PHONY: deps configure build run test sanitize clean format

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/bin/ovandrel; \
	else xvfb-run -a $(BUILD_DIR)/bin/ovandrel; fi

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

# The whole suite once more in a build tree of its own instrumented with AddressSanitizer and
# UndefinedBehaviorSanitizer. Qt and OpenSSL keep process-wide allocations until exit, so leaks are
# not reported.
sanitize: deps
	@test -f $(SANITIZE_DIR)/build.ninja || cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DTESSEVO_SANITIZE=ON
	$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

format:
	find src runner tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
