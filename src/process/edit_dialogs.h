// The dialogs of the edit operations as the core sees them: the GUI implements EditDialogs
// and puts its object in place for as long as it exists (EditDialogsInUse). Each call shows
// its dialog modally over the session and returns when it closed (true for OK). The session
// does the work; the widgets only show it and forward the buttons. With no dialogs in place
// (the command line, a test without a GUI) an operation's dialog reports
// "Function not available".
#pragma once

namespace glanc {

struct AdjustSession;
struct BlurSession;
struct DecreaseBppSession;
struct DitherSession;
struct EdgeSession;
struct IncreaseBppSession;
struct ResampleSession;

class EditDialogs {
 public:
  virtual ~EditDialogs() = default;
  virtual bool Resample(ResampleSession& session) = 0;        // 194 "Resample"
  virtual bool DecreaseBpp(DecreaseBppSession& session) = 0;  // 191 "Decrease BPP"
  virtual bool IncreaseBpp(IncreaseBppSession& session) = 0;  // 192 "Increase BPP"
  virtual bool Adjust(AdjustSession& session) = 0;            // 193 "Color Adjustment"
  virtual bool Edge(EdgeSession& session) = 0;                // 198 "Edge detector"
  virtual bool Blur(BlurSession& session) = 0;                // 199 "Blur/sharpen"
  virtual bool Dither(DitherSession& session) = 0;            // 204 "Dither"
};

// The dialogs in place, or null.
EditDialogs* CurrentEditDialogs();

// Puts dialogs in place for its own lifetime and gives back what was there before.
class EditDialogsInUse {
 public:
  explicit EditDialogsInUse(EditDialogs* dialogs);
  ~EditDialogsInUse();
  EditDialogsInUse(const EditDialogsInUse&) = delete;
  EditDialogsInUse& operator=(const EditDialogsInUse&) = delete;

 private:
  EditDialogs* before_;
};

}  // namespace glanc
