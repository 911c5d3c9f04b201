// glanc_jpeg2000.so: the JPEG 2000 rows, offered through AddCodec. The writers' option page
// comes from ui/glanc_jpeg2000_ui.so, opened when the save dialog first asks for it.
#include "common/companion.h"
#include "glanc_plugin.h"
#include "jpeg2000_codec.h"

namespace {

glanc_companion::Companion g_ui("glanc_jpeg2000_ui.so", reinterpret_cast<const void*>(&g_ui));

void* CreatePage(void* parent, char (*settings)[glanc::kSettingSize]) {
  auto create =
      reinterpret_cast<glanc::EncoderCreatePageFn>(g_ui.Find("glanc_jpeg2000_create_page"));
  return create ? create(parent, settings) : nullptr;
}

}  // namespace

GLANC_PLUGIN_EXPORT void GetPluginVersion(int* version) {
  *version = glanc::kPluginVersion;
}

GLANC_PLUGIN_EXPORT void AddCodec(glanc::AddDecoderFn add_decoder,
                                  glanc::AddEncoderFn add_encoder) {
  glanc_jpeg2000::AddJpeg2000Rows(add_decoder, add_encoder, CreatePage, nullptr);
}
