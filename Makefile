# Tolvaro POS: make run · make test · make bench · make server
SHELL := /bin/bash
.DEFAULT_GOAL := run

PORT ?= 8080
DATA ?= data
JOBS ?= $(shell nproc)
# Release build for running and benchmarking; sanitized build for the tests.
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: deps web cpp cpp-test run server test test-cpp test-web test-e2e bench

deps:
	@scripts/install-deps

web: deps
	@cd web && npm run --silent build >/dev/null

cpp: web
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) >/dev/null

cpp-test: web
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOLVARO_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS) >/dev/null

run: cpp
	@BUILD=$(BUILD) PORT=$(PORT) DATA=$(DATA) scripts/run-demo

server: cpp
	@BUILD=$(BUILD) PORT=$(PORT) DATA=$(DATA) scripts/run-server

test: cpp-test
	@TEST_BUILD=$(TEST_BUILD) scripts/test-all

bench: cpp
	@BUILD=$(BUILD) scripts/bench-all
