// glanc_jpeg2000.so: the JPEG 2000 rows, offered through AddCodec.
#include "glanc_plugin.h"
#include "jpeg2000_codec.h"

GLANC_PLUGIN_EXPORT void GetPluginVersion(int* version) {
  *version = glanc::kPluginVersion;
}

GLANC_PLUGIN_EXPORT void AddCodec(glanc::AddDecoderFn add_decoder,
                                  glanc::AddEncoderFn add_encoder) {
  glanc_jpeg2000::AddJpeg2000Rows(add_decoder, add_encoder, nullptr, nullptr);
}
