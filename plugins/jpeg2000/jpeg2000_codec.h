// The JPEG 2000 rows over OpenJPEG: the decoder reads JP2 files and bare codestreams
// (J2K, J2C, JPC), the encoders write either. Their slots use the public plug-in records only.
#pragma once

#include "glanc_plugin.h"

namespace glanc_jpeg2000 {

// Adds the decoder row and the JP2 and J2K encoder rows; page is the option page's slot
// (null where there is no toolkit, as in the fuzz target).
void AddJpeg2000Rows(glanc::AddDecoderFn add_decoder, glanc::AddEncoderFn add_encoder,
                     glanc::EncoderCreatePageFn create_page,
                     glanc::EncoderDestroyPageFn destroy_page);

// What the writer makes of its three option strings: a compression ratio (1 or less, or
// empty: lossless) and, instead of it when above 0, a target quality in dB of PSNR.
struct WriteOptions {
  double ratio = 1;
  double quality = 0;
};
WriteOptions ParseWriteOptions(const char (*settings)[glanc::kSettingSize]);

}  // namespace glanc_jpeg2000
