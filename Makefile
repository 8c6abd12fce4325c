# Tolvaro POS: make run · make test · make bench · make server
SHELL := /bin/bash
.DEFAULT_GOAL := run

PORT ?= 8080
DATA ?= data
JOBS ?= $(shell nproc)
# Release build for running and benchmarking; one sanitized, optimised build for every test (the C++
# tests, the browser tests' server and the desktop road), which fails on any compiler warning.
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: deps web cpp cpp-bench cpp-test run server test bench

deps:
	@scripts/install-deps

# The web build runs only when a source changed; it is written beside web/dist and swapped in whole, so
# a running server never serves a half-written build.
WEB_SOURCES := $(shell find web/app web/core web/ui web/features web/public -type f -not -name '*.test.*' 2>/dev/null) \
  web/index.html web/package-lock.json web/vite.config.ts web/tsconfig.json web/env.d.ts
WEB_STAMP := web/.dist-stamp

web: deps $(WEB_STAMP)

$(WEB_STAMP): $(WEB_SOURCES)
	@cd web && npx tsc --noEmit -p tsconfig.json && \
	  npx vite build --outDir .dist-new --emptyOutDir --logLevel warn >/dev/null && \
	  rm -rf dist.old && { [ ! -d dist ] || mv dist dist.old; } && mv .dist-new dist && rm -rf dist.old
	@touch $@

# The desktop program and the server, in the release build.
cpp: web
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tolvaro-pos tolvaro-server >/dev/null

# Everything the benchmark scripts run, in the release build. Its desktop road calls a port of its own,
# so that it may run beside the tests' road.
cpp-bench: web
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTOLVARO_ROAD_PORT=18474 >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) >/dev/null

# The server, its tests and the desktop road's own web build need no web build, so they are made while it
# runs; the desktop program, which embeds it, after (configured again first, to list the web build's files).
TEST_CONFIGURE := cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_SANITIZE=ON -DTOLVARO_WERROR=ON \
  -DTOLVARO_BENCHMARKS=OFF >/dev/null
cpp-test: deps
	@$(TEST_CONFIGURE)
	@$(MAKE) --no-print-directory $(WEB_STAMP) & web=$$!; \
	  cmake --build $(TEST_BUILD) -j $(JOBS) --target tolvaro-before-web >/dev/null; first=$$?; \
	  wait $$web && ((first == 0)) && $(TEST_CONFIGURE) && cmake --build $(TEST_BUILD) -j $(JOBS) >/dev/null

run: cpp
	@BUILD=$(BUILD) PORT=$(PORT) DATA=$(DATA) scripts/run-demo

server: cpp
	@BUILD=$(BUILD) PORT=$(PORT) DATA=$(DATA) scripts/run-server

test: cpp-test
	@TEST_BUILD=$(TEST_BUILD) scripts/test-all

bench: cpp-bench
	@BUILD=$(BUILD) scripts/bench-all
