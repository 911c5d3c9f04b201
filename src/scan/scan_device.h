// Scanners through SANE: the library started once on demand and ended at shut-down, the
// device list, one open device with its options typed by their SANE constraint, and the
// calls that read a page. Plain C++ over libsane, which is loaded on demand
// (scan/sane_library.h); the dialogs are in scan/gui.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/frame_assembler.h"

namespace glanc {

struct ScanDeviceInfo {
  std::string name;  // what sane_open takes ("test:0")
  std::string vendor;
  std::string model;
  std::string type;
};

// Loads libsane and runs sane_init the first time; false with the reason when the library
// is missing or SANE's status text when it fails to start.
bool EnsureSane(std::string* why);
// sane_exit when it was started; at shut-down.
void ShutdownSane();
// The devices SANE finds (local and network). False with the reason.
bool ListScanDevices(std::vector<ScanDeviceInfo>* devices, std::string* why);

enum class ScanOptionType : uint8_t { kBool, kInt, kFixed, kString, kButton, kGroup };
enum class ScanConstraint : uint8_t { kNone, kRange, kWordList, kStringList };

struct ScanOption {
  int32_t index = 0;
  std::string name;  // SANE's name ("mode", "resolution", "tl-x"); empty for groups
  std::string title;
  std::string description;
  ScanOptionType type = ScanOptionType::kInt;
  ScanConstraint constraint = ScanConstraint::kNone;
  int32_t unit = 0;                    // SANE_Unit
  int32_t count = 1;                   // values of an array option
  double min = 0, max = 0, quant = 0;  // range (fixed values unscaled)
  std::vector<double> words;           // word list
  std::vector<std::string> strings;    // string list
  bool active = true;
  bool settable = true;
  bool advanced = false;
  std::string value;  // the current value as text ("yes", "300", "12.5", "Color")
};

// The options a scan dialog shows first; the rest go to its "Advanced" list.
bool IsCommonScanOption(const std::string& name);

// What reading a page needs of a device; tests give their own.
enum class ScanStatus { kData, kFrameEnd, kNoDocuments, kCancelled, kError };
class ScanSource {
 public:
  virtual ~ScanSource() = default;
  // One page (any thread, one at a time): Start, then for each frame Parameters and Read
  // until it reports the frame's end.
  virtual ScanStatus Start(std::string* why) = 0;
  virtual bool Parameters(FrameParameters* frame, std::string* why) = 0;
  // Up to size bytes into buffer; *got holds how many came.
  virtual ScanStatus Read(uint8_t* buffer, size_t size, size_t* got, std::string* why) = 0;
  // Ends a page's reading; from any thread, also to make a blocked Read return.
  virtual void Cancel() = 0;
};

class ScanDevice final : public ScanSource {
 public:
  ScanDevice() = default;
  ~ScanDevice() override;
  ScanDevice(const ScanDevice&) = delete;
  ScanDevice& operator=(const ScanDevice&) = delete;

  bool Open(const std::string& name, std::string* why);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  const std::string& name() const { return name_; }

  // Every option with its current value (group titles included, as kGroup rows).
  std::vector<ScanOption> Options() const;
  // Sets option name from text, checked against its type and constraint. False with the
  // reason ("Unknown option", "Not a value of ...").
  bool SetOption(const std::string& name, const std::string& value, std::string* why);

  ScanStatus Start(std::string* why) override;
  bool Parameters(FrameParameters* frame, std::string* why) override;
  ScanStatus Read(uint8_t* buffer, size_t size, size_t* got, std::string* why) override;
  void Cancel() override;

 private:
  void* handle_ = nullptr;
  std::string name_;
};

}  // namespace glanc
