// Opening the download page: the opener starts without waiting, and a missing opener is
// reported as false.
#include "tovra_linux/browser/browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace tovra_linux::browser {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  void TearDown() override { set_opener(""); }
};

TEST_F(BrowserTest, AMissingOpenerIsAFailureToStart) {
  set_opener("tovra-no-such-opener");
  EXPECT_FALSE(open_url("https://tovra.app/download"));
}

TEST_F(BrowserTest, TheOpenerGetsTheAddressAsItsOneArgument) {
  char folder_template[] = "/tmp/tovra-opener-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  const std::string fifo = folder + "/arguments";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The stand-in opener writes its arguments into the pipe that the test reads.
  const std::string opener = folder + "/opener";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << fifo << "\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  set_opener(opener);

  ASSERT_TRUE(open_url("https://tovra.app/download"));
  std::ifstream written(fifo);  // opens once the opener does
  std::string arguments;
  std::getline(written, arguments);
  EXPECT_EQ(arguments, "1|https://tovra.app/download|");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tovra_linux::browser
