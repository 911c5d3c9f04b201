#include "image/save.h"

#include <cstring>

#include "base/atomic_file.h"
#include "base/text.h"
#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

void PutSetting(char* field, std::string_view text) {
  // Seven characters leave room for the terminator: "quality=90" is stored as "quality".
  std::string_view cut = text.substr(0, kSettingSize - 1);
  std::memset(field, 0, kSettingSize);
  if (!cut.empty()) std::memcpy(field, cut.data(), cut.size());
}

std::string_view Setting(const char* field) {
  // The bounded length keeps the read inside the field even if all 8 bytes are filled.
  return std::string_view(field, strnlen(field, kSettingSize));
}

}  // namespace

SaveContext::SaveContext() {
  EnsureCodecTables();
  InitPictureInfo(&info);
  FillCodecServices(&io);
  EnterCodecUser(CodecUser::SaveContext);
}

SaveContext::~SaveContext() {
  LeaveCodecUser(CodecUser::SaveContext);
}

void SetSaveSettings(SaveContext* context, std::string_view a, std::string_view b,
                     std::string_view c) {
  PutSetting(context->io.settings[0], a);
  PutSetting(context->io.settings[1], b);
  PutSetting(context->io.settings[2], c);
}

void LoadSavedSettings(SaveContext* context, const Options& options, std::string_view short_name) {
  EncoderStrings s = GetEncoderSettings(options, short_name);
  SetSaveSettings(context, s[0], s[1], s[2]);
}

void KeepSavedSettings(const SaveContext* context, Options& options, std::string_view short_name) {
  EncoderStrings s;
  for (size_t i = 0; i < s.size(); i++) s[i] = std::string(Setting(context->io.settings[i]));
  StoreEncoderSettings(options, short_name, s);
}

int SaveImage(int encoder, SaveContext* context, const std::string& path, SaveTarget target) {
  PictureInfo* info = &context->info;
  CodecIo* io = &context->io;
  context->target_existed = false;
  const CodecEntry* row = EncoderAt(encoder);
  if (!row || !row->Save) return Fail(info, "Encoder not found");
  context->reason.clear();
  AtomicFileWriter writer;
  const bool opened = target == SaveTarget::kNewOnly ? writer.OpenNew(path) : writer.Open(path);
  if (!opened) {
    context->target_existed = writer.TargetExists();
    if (writer.TargetExists()) return Fail(info, "File exists");
    context->reason = std::strerror(writer.error());
    return Fail(info, "Cannot write to file!");
  }

  char settings[kSettingCount][kSettingSize];
  std::memcpy(settings, io->settings, sizeof(settings));
  FillCodecServices(io);
  std::memcpy(io->settings, settings, sizeof(settings));
  SetMessage(info, "");
  UseWriterSink(io, &writer);
  info->abort = 0;

  int ok = row->Save(io, info);
  if (row->Cleanup) row->Cleanup(io);
  io->source = nullptr;
  if (ok && writer.Commit()) return ok;
  writer.Abandon();
  if (ok && writer.TargetExists()) {
    context->target_existed = true;
    return Fail(info, "File exists");
  }
  if (writer.error()) context->reason = std::strerror(writer.error());
  if (!HasMessage(info)) SetMessage(info, "Error writing to file");
  return 0;
}

std::string SaveFailureText(const SaveContext& context, std::string_view separator) {
  std::string text = context.info.message;
  if (!context.reason.empty()) text.append(separator).append(context.reason);
  return text;
}

}  // namespace glanc
