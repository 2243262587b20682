// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a test inside a fresh temporary directory, as the program's current directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that ends its process (a death test's child) never reaches TearDown: its
    // directory goes when the process exits.
    static const bool removal_at_exit = [] {
      pending_dir();
      return std::atexit([] {
               std::error_code ignored;
               if (!pending_dir().empty()) std::filesystem::remove_all(pending_dir(), ignored);
             }) == 0;
    }();
    (void)removal_at_exit;
    old_ = std::filesystem::current_path();
    char name[] = "/tmp/kyxapp-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    pending_dir() = name;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    pending_dir().clear();
  }
  static std::string& pending_dir() {
    static std::string dir;
    return dir;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};
