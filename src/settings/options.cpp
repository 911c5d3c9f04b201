/*
 * Provides the settings record in use, gives it its defaults, and keeps the named string records
 * of encoders and operations. One pointer selects the record, and a plain static one stands in
 * while it is null, so callers always get a record. Both kinds of named records share the same
 * search and store templates.
 */
#include "settings/options.h"

#include "base/text.h"
#include "settings/filter_text.h"

namespace glanc {
namespace {

std::string SettingText(std::string_view s) {
  return std::string(CutUtf8(s, kMaxSettingText));
}

// Finds the record whose name field equals name exactly; null when there is none.
template <class Record>
Record* FindRecord(const PtrList<Record>& list, std::string Record::*field, std::string_view name) {
  for (const auto& record : list)
    if ((*record).*field == name) return record.get();
  return nullptr;
}

template <class Record, class Strings>
void StoreRecord(PtrList<Record>& list, std::string Record::*field, std::string_view name,
                 const Strings& strings) {
  // The name is cut before the search because records hold cut names. Searching with a 70-byte
  // name would never match its stored form of at most 63 bytes, and each store would append
  // another record. The getters cut their names for the same reason.
  std::string key = SettingText(name);
  Record* record = FindRecord(list, field, key);
  if (!record) {
    list.push_back(std::make_unique<Record>());
    record = list.back().get();
    (*record).*field = std::move(key);
  }
  for (size_t i = 0; i < strings.size(); i++) record->strings[i] = SettingText(strings[i]);
}

}  // namespace

namespace {

// Returns a reference to the pointer itself, so that UseOptions can replace it.
Options*& OptionsInUse() {
  static Options* options = nullptr;
  return options;
}

}  // namespace

Options& TheOptions() {
  static Options plain;
  Options* options = OptionsInUse();
  return options ? *options : plain;
}

// Only the pointer is kept, so the record must outlive its use here; pass null before destroying
// it.
void UseOptions(Options* options) {
  OptionsInUse() = options;
}

void CreateOptions() {
  Options& o = TheOptions();
  // Assigning a fresh record also empties the favourites, the named records and the dock layout.
  // The filters must be set afterwards, as their member defaults are empty.
  o = Options{};
  o.pictureFilter = DefaultPictureFilter();
  o.archiveFilter = DefaultArchiveFilter();
  o.openDialogFilter = NormalizeFilter(".zip;.rar;.png;.jpg", FilterCase::Lower);
}

std::string DefaultPictureFilter() {
  return NormalizeFilter(
      ".BMP;.EMF;.ICO;.GIF;.IFF;.JP2;.JPC;.JPE;.JPG;.PBM;.PGM;.PPM;.PCX;.PGX;.PNG;.PSD;.RAS;"
      ".RGB;.SGI;.TIF;.TGA;.WBMP;.WMF",
      FilterCase::Upper);
}

std::string DefaultArchiveFilter() {
  return NormalizeFilter(".ACE;.CAB;.RAR;.TAR;.ZIP;.CBZ;.CBR", FilterCase::Upper);
}

void StoreEncoderSettings(Options& options, std::string_view shortName,
                          const EncoderStrings& strings) {
  StoreRecord(options.encoderSettings, &EncoderSettingsRecord::shortName, shortName, strings);
}

EncoderStrings GetEncoderSettings(const Options& options, std::string_view shortName) {
  const auto* record = FindRecord(options.encoderSettings, &EncoderSettingsRecord::shortName,
                                  CutUtf8(shortName, kMaxSettingText));
  return record ? record->strings : EncoderStrings{};
}

void StoreOperationParameters(Options& options, std::string_view name,
                              const OperationStrings& strings) {
  StoreRecord(options.operationParameters, &OperationParametersRecord::name, name, strings);
}

OperationStrings GetOperationParameters(const Options& options, std::string_view name) {
  const auto* record = FindRecord(options.operationParameters, &OperationParametersRecord::name,
                                  CutUtf8(name, kMaxSettingText));
  return record ? record->strings : OperationStrings{};
}

}  // namespace glanc
