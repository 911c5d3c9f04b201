// glanc info and glanc convert, run as the user runs them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image_test_util.h"
#include "image/picture_loader.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::CommandResult;
using test::Glanc;
using test::Quote;
using test::RunGlanc;

// A line holds tab-separated path, format, size and bit depth. In the second run two files fail
// for different reasons, one at format detection and one at opening, and both are still reported
// in argument order after the good one: an error changes the status but does not end the run.
TEST(GlancInfo, OneLinePerFileAndStatusOneOnAnyError) {
  test::TempFolder dir;
  test::WriteBytes(dir / "junk.bmp", std::vector<uint8_t>(64, 'x'));
  const std::string good = test::Fixture("bmp/rle8.bmp");
  const std::string os2 = test::Fixture("bmp/os2_4.bmp");
  CommandResult r = RunGlanc("info " + Quote(good) + " " + Quote(os2));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, good + "\tBMP\t37x23\t8\n" + os2 + "\tBMP\t37x23\t4\n");
  r = RunGlanc("info " + Quote(good) + " " + Quote(dir / "junk.bmp") + " " +
               Quote(dir / "missing.bmp"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, good + "\tBMP\t37x23\t8\n" + (dir / "junk.bmp") +
                       "\terror\tUnrecognized format\n" + (dir / "missing.bmp") +
                       "\terror\tNo such file or directory\n");
}

TEST(GlancConvert, ByExtensionByTypeAndItsErrors) {
  test::TempFolder dir;
  const std::string in = test::Fixture("bmp/topdown24.bmp");
  CommandResult r = RunGlanc("convert " + Quote(in) + " " + Quote(dir / "out.BMP"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  r = RunGlanc("convert --type bmp --settings 1,2,3 " + Quote(in) + " " +
               Quote(dir / "out.picture"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The settings given to the second run must not change the BMP that is written.
  EXPECT_EQ(test::ReadBytes(dir / "out.BMP"), test::ReadBytes(dir / "out.picture"));

  // The written file is the picture, bottom-up now.
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(dir / "out.BMP"));
  test::Ppm ppm;
  ASSERT_TRUE(test::ReadPpm(test::Fixture("bmp/topdown24.ppm"), &ppm));
  // Rows are flipped for the comparison: the PPM's top row, y = 0, is row 22 of the loaded frame,
  // and y = 22 is row 0.
  for (int32_t y = 0; y < 23; y++)
    for (int32_t x = 0; x < 37; x++)
      ASSERT_EQ(GetPixel(&loader.info.frames[0], x, 22 - y), ppm.at(x, y));

  // Converting a file onto itself reads it whole first.
  r = RunGlanc("convert " + Quote(dir / "out.BMP") + " " + Quote(dir / "out.BMP"));
  EXPECT_EQ(r.status, 0) << r.out;

  // Serves twice: as a target that the failing XYZ conversion must leave alone, and as a source
  // whose three bytes match no format.
  test::WriteBytes(dir / "old.bmp", {'o', 'l', 'd'});
  struct Case {
    std::string args;
    std::string message;
  };
  // The message names the file at fault: the output when no encoder fits or it cannot be written,
  // the input when it cannot be read.
  const Case cases[] = {
      {Quote(in) + " " + Quote(dir / "out.nope"),
       "glanc convert: " + (dir / "out.nope") + ": No encoder for this file name's extension\n"},
      {"--type XYZ " + Quote(in) + " " + Quote(dir / "old.bmp"),
       "glanc convert: " + (dir / "old.bmp") + ": Encoder not found\n"},
      {Quote(dir / "old.bmp") + " " + Quote(dir / "x.bmp"),
       "glanc convert: " + (dir / "old.bmp") + ": Unrecognized format\n"},
      {Quote(in) + " " + Quote(dir / "no/folder/x.bmp"),
       "glanc convert: " + (dir / "no/folder/x.bmp") +
           ": Cannot write to file!: No such file or directory\n"},
      {Quote(in), "usage: glanc convert"},  // the usage text; its option list grows
      {"--bogus " + Quote(in) + " x.bmp", "glanc convert: unknown option '--bogus'\n"},
  };
  for (const Case& c : cases) {
    r = RunGlanc("convert " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    if (c.message.starts_with("usage:")) {
      EXPECT_TRUE(r.out.starts_with(c.message)) << r.out;
    } else {
      EXPECT_EQ(r.out, c.message) << c.args;
    }
  }
  EXPECT_EQ(test::ReadBytes(dir / "old.bmp"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// The help lists every command with its options, convert's operations included; help
// COMMAND shows that one alone.
TEST(GlancCli, HelpListsEveryCommandAndItsOptions) {
  const test::CommandResult all = RunGlanc("--help");
  EXPECT_EQ(all.status, 0);
  for (const char* text :
       {"  scan [", "  list [", "  extract [", "  info FILE", "  convert [", "  dups [",
        "  thumb [", "--resample WxH", "--colors 256", "Decrease Bpp=", "--threads N", "--size N"})
    EXPECT_NE(all.out.find(text), std::string::npos) << text;
  // The unknown command fails, yet its message still has to point the user to --help.
  const struct {
    const char* command;
    int status;
    const char* starts;
    const char* has;
  } cases[] = {
      {"convert", 0, "usage: glanc convert [", "--edges canny"},
      {"thumb", 0, "usage: glanc thumb [", "1/8"},
      {"extract", 0, "usage: glanc extract [", "passed over"},
      {"nope", 1, "glanc help: unknown command 'nope'", "--help"},
  };
  for (const auto& c : cases) {
    const test::CommandResult one = RunGlanc(std::string("help ") + c.command);
    EXPECT_EQ(one.status, c.status) << c.command;
    EXPECT_TRUE(one.out.starts_with(c.starts)) << one.out;
    EXPECT_NE(one.out.find(c.has), std::string::npos) << one.out;
    // The dups entry stands for the full command list, which help for a single command must not
    // print.
    if (c.status == 0) {
      EXPECT_EQ(one.out.find("  dups ["), std::string::npos) << c.command;
    }
  }
}

#if defined(__x86_64__)
// glanc loads libtiff, libarchive and Cairo when a command first needs them, not at start
// (the system's loader spent most of a small command's time on them and theirs); a TIFF,
// a RAR and a CAB still read through them.
TEST(GlancCli, StartsWithoutTheLibrariesItLoadsOnFirstUse) {
  if (!test::HaveTool("readelf")) GTEST_SKIP() << "readelf is not installed";
  const CommandResult dynamic = test::RunCommand("readelf -d " + test::Glanc());
  ASSERT_EQ(dynamic.status, 0);
  // Finding libc shows that readelf really printed the dynamic section; otherwise the absences
  // checked below would prove nothing.
  EXPECT_NE(dynamic.out.find("libc.so"), std::string::npos) << dynamic.out;
  for (const char* library : {"libtiff", "libarchive", "libcairo"})
    EXPECT_EQ(dynamic.out.find(library), std::string::npos) << library;
  const std::string fixtures = GLANC_TEST_DATA;
  const CommandResult tiff = RunGlanc("info " + Quote(fixtures + "/image/codecs/tiff/rgb_lzw.tif"));
  EXPECT_EQ(tiff.status, 0) << tiff.out;
  EXPECT_NE(tiff.out.find("\tTIF\t"), std::string::npos) << tiff.out;
  for (const char* archive : {"/workspace/pictures.rar", "/workspace/pictures.cab"}) {
    const CommandResult list = RunGlanc("list " + Quote(fixtures + archive));
    EXPECT_EQ(list.status, 0) << archive << ": " << list.out;
    EXPECT_NE(list.out.find("p1.bmp"), std::string::npos) << archive << ": " << list.out;
  }
}
#endif

// The PNG written to an ordinary file is the reference; output sent to a pipe or standard output
// must match it byte for byte, whether the input is a file or a stream.
TEST(GlancConvert, StreamsAndSpecialTargets) {
  test::TempFolder dir;
  const std::string in = test::Fixture("bmp/topdown24.bmp");
  ASSERT_EQ(RunGlanc("convert --type PNG " + Quote(in) + " " + Quote(dir / "ref.png")).status, 0);
  const std::vector<uint8_t> ref = test::ReadBytes(dir / "ref.png");
  struct Case {
    std::string command;  // run by the shell; the PNG comes out on standard output
  };
  const Case cases[] = {
      {Glanc() + " convert --type PNG " + Quote(in) + " -"},
      {Glanc() + " convert --type PNG " + Quote(in) + " /dev/stdout | cat"},
      {Glanc() + " convert --type PNG " + Quote(in) + " /dev/stdout"},
      {"cat " + Quote(in) + " | " + Glanc() + " convert --type PNG - -"},
      {"cat " + Quote(in) + " | " + Glanc() + " convert --type PNG /dev/stdin /dev/stdout"},
  };
  for (const Case& c : cases) {
    CommandResult r = test::RunCommand(c.command);
    EXPECT_EQ(r.status, 0) << c.command;
    EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), ref) << c.command;
  }
  // A folder is refused with the system's reason; the output through a link lands at the
  // link's target.
  std::filesystem::create_directory(dir / "sub");
  CommandResult r = RunGlanc("convert --type PNG " + Quote(in) + " " + Quote(dir / "sub"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "glanc convert: " + (dir / "sub") + ": Cannot write to file!: Is a directory\n");
  // The link's target is relative to the link's own folder and does not exist yet, so the
  // conversion has to create it.
  std::filesystem::create_symlink("sub/real.png", dir / "link.png");
  ASSERT_EQ(RunGlanc("convert " + Quote(in) + " " + Quote(dir / "link.png")).status, 0);
  // Moving a finished file over the link's name would replace the link itself, which this check
  // rules out.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
  EXPECT_EQ(test::ReadBytes(dir / "sub/real.png"), ref);
}

// The names in a folder.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether process pid holds a file open below folder (it is writing its output there).
bool WritesBelow(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(fds.c_str());
  // The process may already be gone; the caller's next waitpid then notices.
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    char link[4096];
    ssize_t n = readlink((fds + "/" + e->d_name).c_str(), link, sizeof(link) - 1);
    // Skips "." and "..", which are not links, and descriptors closed since the folder was read.
    if (n <= 0) continue;
    std::string target(link, static_cast<size_t>(n));
    // Linux appends "(deleted)" to the link of an open file that has no name in any folder. Only
    // such files count as output being written; a named file open below the folder does not.
    if (target.starts_with(folder + "/") && target.find("(deleted)") != std::string::npos)
      found = true;
  }
  closedir(d);
  return found;
}

// Starts glanc with args, waits (polling) until it writes below folder or ends, then sends
// it number; the exit status as waitpid gives it.
int InterruptWhileWriting(const std::vector<std::string>& args, const std::string& folder,
                          int number) {
  std::string program = GLANC_BINARY_DIR "/glanc";
  pid_t pid = fork();
  if (pid == 0) {
    // The pointers refer to program and args, which stay alive until execv replaces the process.
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit keeps the child from running the test program's exit
    // handlers or flushing its buffers a second time; the status 127 then fails the caller's check
    // for 0.
    _exit(127);
  }
  int status = 0;
  for (;;) {
    // With WNOHANG, waitpid returns 0 while the child runs. Once it returns pid the child is
    // reaped and its number may be reused, so no signal may be sent after that.
    if (waitpid(pid, &status, WNOHANG) == pid) return status;  // it finished first
    if (WritesBelow(pid, folder)) break;
    usleep(200);
  }
  // The child has not been reaped yet, so pid still belongs to it even if it has just ended; the
  // signal then has no effect and waitpid returns the normal exit status.
  kill(pid, number);
  waitpid(pid, &status, 0);
  return status;
}

// SIGKILL cannot be caught, so no cleanup code can run in those cases. The folder stays tidy only
// if unfinished output never has a name there, which is also the state WritesBelow waits for.
TEST(GlancInterrupted, AKilledConvertOrExtractLeavesNothingBesideTheTarget) {
  test::TempFolder dir;
  // A picture big enough to take a while to compress, and an archive with a big member.
  const std::string in = dir / "in.ppm";
  {
    std::string ppm = "P6\n2400 2400\n255\n";
    std::string pixels(size_t(2400) * 2400 * 3, '\0');
    // Gives bytes that keep changing (0, 221, 187 for the first three), so the 17,280,000 bytes
    // take real work to compress.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<char>((i * 7919) >> 3);
    test::WriteBytes(in, std::vector<uint8_t>(ppm.begin(), ppm.end()));
    std::FILE* f = std::fopen(in.c_str(), "ab");
    ASSERT_TRUE(f);
    // Appended after the header that WriteBytes put there, hence the "ab" mode above.
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
  }
  const std::string zip = dir / "big.zip";
  // big.bin is removed after zipping, so the archive holds the data under a name that extract will
  // write into the output folder.
  ASSERT_EQ(test::RunStatus("cd " + Quote(dir.path()) +
                            " && cp in.ppm big.bin && zip -q -1 big.zip big.bin && rm big.bin"),
            0);
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  struct Case {
    const char* what;
    int number;
    bool extract;
  };
  const Case cases[] = {
      {"convert, SIGTERM", SIGTERM, false}, {"convert, SIGKILL", SIGKILL, false},
      {"convert, SIGINT", SIGINT, false},   {"extract, SIGTERM", SIGTERM, true},
      {"extract, SIGKILL", SIGKILL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder out("interrupted");
    // Extract names its output after the member, so the old file has to be called big.bin for the
    // two to meet.
    const std::string target = c.extract ? out / "big.bin" : out / "out.png";
    test::WriteBytes(target, old);
    std::vector<std::string> args = c.extract ? std::vector<std::string>{"extract", zip, out.path()}
                                              : std::vector<std::string>{"convert", in, target};
    int status = InterruptWhileWriting(args, out.path(), c.number);
    // Exactly one name may remain, whether the run was cut short or finished.
    EXPECT_EQ(Names(out.path()), std::vector<std::string>{c.extract ? "big.bin" : "out.png"});
    // The old file, or the whole new one when the program finished before the signal came.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(test::ReadBytes(target), old);
    } else {
      // The program won the race and ended by itself, so it must have succeeded and replaced the
      // old content.
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_NE(test::ReadBytes(target), old);
    }
  }
}

// --max-pixels lowers the pixel cap for every format; the picture of 37 x 23 = 851 pixels
// passes at 851 and is refused at 850.
TEST(GlancCli, MaxPixelsCapsEveryFormat) {
  test::TempFolder dir;
  const std::string bmp = test::Fixture("bmp/topdown24.bmp");
  // The PNG and TGA copies have the same 851 pixels, so one limit fits all three inputs.
  ASSERT_EQ(RunGlanc("convert " + Quote(bmp) + " " + Quote(dir / "a.png")).status, 0);
  ASSERT_EQ(RunGlanc("convert " + Quote(bmp) + " " + Quote(dir / "a.tga")).status, 0);
  for (const std::string& in : {bmp, dir / "a.png", dir / "a.tga"}) {
    SCOPED_TRACE(in);
    CommandResult r =
        RunGlanc("--max-pixels 851 convert " + Quote(in) + " " + Quote(dir / "ok.bmp"));
    EXPECT_EQ(r.status, 0) << r.out;
    r = RunGlanc("--max-pixels 850 convert " + Quote(in) + " " + Quote(dir / "no.bmp"));
    EXPECT_EQ(r.status, 1) << r.out;
    // Only the start is compared, so the reason after the input's name may differ between formats.
    EXPECT_TRUE(r.out.starts_with("glanc convert: " + in + ": ")) << r.out;
    // A refused picture must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "no.bmp"));
  }
  // "12x" shows that the whole argument has to be a number, not just its beginning. The message
  // starts with "glanc:" rather than "glanc info:", as the option stands before the command.
  for (const char* bad : {"0", "-5", "many", "12x"}) {
    CommandResult r = RunGlanc(std::string("--max-pixels ") + bad + " info " + Quote(bmp));
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out,
              std::string("glanc: --max-pixels takes a positive number, not '") + bad + "'\n");
  }
}

}  // namespace
}  // namespace glanc
