#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_folder.h"

// Every test program runs with its own settings folder, so no test reads or writes the
// settings of the user who runs it.
int main(int argc, char** argv) {
  int rc;
  {
    glanc::test::TempFolder config("test-config");
    setenv("GLANCERLY_CONFIG_DIR", config.path().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  return rc;
}
