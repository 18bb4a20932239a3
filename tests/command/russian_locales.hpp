// Russian locales made for a test suite, where this machine can make them:
// ru_RU.UTF-8 and ru_RU.IBM866 in a folder of the suite's own, named to the
// program by LOCPATH. A test of the suite is skipped where they cannot be
// made.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "run_program.hpp"

namespace zor::testing {

class russian_locales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/zor-locales-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    path_ = dir;
    const std::string make = "localedef -i ru_RU -f UTF-8 " + path_ + "/ru_RU.UTF-8 >/dev/null 2>&1 && " +
                             "localedef -i ru_RU -f IBM866 " + path_ + "/ru_RU.IBM866 >/dev/null 2>&1";
    made_ = std::system(make.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!path_.empty()) std::system(("rm -rf " + path_).c_str());
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "no Russian locales can be made here";
  }
  static environment in(const char* lang) { return {{"LANG", lang}, {"LOCPATH", path_}}; }

  static inline std::string path_;
  static inline bool made_ = false;
};

}  // namespace zor::testing
