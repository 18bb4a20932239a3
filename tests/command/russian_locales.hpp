// Russian locales for a test suite: ru_RU.UTF-8 and ru_RU.IBM866 in a folder
// named to the program by LOCPATH. Under ctest a fixture makes them once for
// the build and names the folder in ZOR_RUSSIAN_LOCALES; a test program run
// by hand makes them for itself. A test of the suite is skipped where they
// cannot be made.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_program.hpp"

namespace zor::testing {

class russian_locales : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const char* made = std::getenv("ZOR_RUSSIAN_LOCALES"); made != nullptr && *made != '\0') {
      path_ = made;
    } else {
      char dir[] = "/tmp/zor-locales-XXXXXX";
      if (mkdtemp(dir) == nullptr) return;
      path_ = own_ = dir;
      std::system(("sh " ZOR_MAKE_RUSSIAN_LOCALES " " + path_ + " >/dev/null").c_str());
    }
    made_ = std::filesystem::exists(path_ + "/ru_RU.UTF-8/LC_CTYPE") &&
            std::filesystem::exists(path_ + "/ru_RU.IBM866/LC_CTYPE");
  }
  static void TearDownTestSuite() {
    if (!own_.empty()) std::filesystem::remove_all(own_);
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "no Russian locales can be made here";
  }
  static environment in(const char* lang) { return {{"LANG", lang}, {"LOCPATH", path_}}; }
  static const std::string& path() { return path_; }

 private:
  static inline std::string path_;
  static inline std::string own_;  // made by this program, removed at its end
  static inline bool made_ = false;
};

}  // namespace zor::testing
