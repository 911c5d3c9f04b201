// The codecs' peer-made fixtures read as the peer tools read them: one row per fixture
// names the reader that must claim it, what the reader must report, and which peers judge
// the pixels (ImageMagick and the netpbm converter of the format, each when installed).
#include <algorithm>
#include <string>

#include "image/codecs/codec_test_util.h"

namespace glanc::codec_test {
namespace {

struct ConformanceCase {
  const char* file;    // a fixture; its format prefix names its folder
  const char* reader;  // the short name of the reader that must claim it
  int file_bpp;
  Peers peers;
  bool alpha = false;  // whether the picture has an alpha plane (then ImageMagick's is compared)
  int bpp = 0;         // the picture's depth, when the file's differs
  int width = 0;       // the picture's width, when checked
  const char* judged_as = nullptr;  // the file the peers decode instead, for a layout they lack
  int transparent = -1;             // the picture's transparent table entry
};

// The peers, ImageMagick judging a picture of 5-bit channels by their top bits.
Peers FiveBits(Peers p) {
  p.magick_match = Match::Top5Bits;
  return p;
}
// The peers, ImageMagick comparing alpha as well.
Peers WithAlpha(Peers p) {
  p.magick_alpha = true;
  return p;
}

const Peers kMagickOnly = Judges("");

const ConformanceCase kCases[] = {
    // Targa: ImageMagick and netpbm's files, and the layouts neither writes laid out by hand.
    {"tga_24_bottom.tga", "TGA", 24, kMagickOnly},
    {"tga_24_top.tga", "TGA", 24, kMagickOnly},
    {"tga_24_rle.tga", "TGA", 24, kMagickOnly},
    {"tga_24_rle_top.tga", "TGA", 24, kMagickOnly},
    {"tga_32_alpha.tga", "TGA", 32, WithAlpha(kMagickOnly), true},
    {"tga_32_alpha_rle_top.tga", "TGA", 32, WithAlpha(kMagickOnly), true},
    {"tga_mapped.tga", "TGA", 8, kMagickOnly},
    {"tga_mapped_rle.tga", "TGA", 8, kMagickOnly},
    {"tga_gray.tga", "TGA", 8, kMagickOnly},
    {"tga_gray_rle_top.tga", "TGA", 8, kMagickOnly},
    {"tga_netpbm_mapped_rle_id.tga", "TGA", 8, kMagickOnly},
    {"tga_netpbm_mapped16.tga", "TGA", 8, FiveBits(kMagickOnly)},
    {"tga_netpbm_gray_rle.tga", "TGA", 8, kMagickOnly},
    {"tga_netpbm_24_rle.tga", "TGA", 24, kMagickOnly},
    {"tga_16_bottom.tga", "TGA", 16, FiveBits(kMagickOnly)},
    {"tga_15_rle_top.tga", "TGA", 15, FiveBits(kMagickOnly)},
    {"tga_24_right_to_left.tga", "TGA", 24, kMagickOnly},
    {"tga_24_top_right_rle.tga", "TGA", 24, kMagickOnly},
    {"tga_24_rle_across_rows.tga", "TGA", 24, kMagickOnly},
    {"tga_map16_first10.tga", "TGA", 8, FiveBits(kMagickOnly)},
    {"tga_map32_first5_rle_top.tga", "TGA", 8, kMagickOnly},

    // PCX. ImageMagick shows every one-bit, one-plane PCX with its two colours swapped (0
    // white), whatever the header palette says; pcxtoppm takes a fourth plane of 8 bits for
    // something else than alpha.
    {"pcx_24.pcx", "PCX", 24, Judges("pcxtoppm %s")},
    {"pcx_32_alpha.pcx", "PCX", 24, WithAlpha(kMagickOnly), true},  // the fourth plane
    {"pcx_8.pcx", "PCX", 8, Judges("pcxtoppm %s")},
    {"pcx_netpbm_1.pcx", "PCX", 1, Judges("pcxtoppm %s", false)},
    {"pcx_netpbm_2planes.pcx", "PCX", 1, Judges("pcxtoppm %s")},
    {"pcx_netpbm_3planes.pcx", "PCX", 1, Judges("pcxtoppm %s")},
    {"pcx_netpbm_4planes.pcx", "PCX", 4, Judges("pcxtoppm %s")},
    {"pcx_netpbm_2bit.pcx", "PCX", 2, Judges("pcxtoppm %s")},
    {"pcx_netpbm_4bit.pcx", "PCX", 4, Judges("pcxtoppm %s")},
    {"pcx_netpbm_8.pcx", "PCX", 8, Judges("pcxtoppm %s")},
    {"pcx_netpbm_24.pcx", "PCX", 24, Judges("pcxtoppm %s")},

    // PNM of every kind. ImageMagick scales maxima other than 255 and 65535 through its
    // 16-bit quantum and rounds twice: off by one at most.
    {"pnm_p1.pbm", "PPM", 1, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p2.pgm", "PPM", 8, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p2_max100.pgm", "PPM", 8, Judges("cat %s", true, 1), false, 0, kWidth},
    {"pnm_p3.ppm", "PPM", 24, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p3_max1000.ppm", "PPM", 48, Judges("cat %s", true, 1), false, 0, kWidth},
    {"pnm_p4.pbm", "PPM", 1, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p5.pgm", "PPM", 8, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p5_max15.pgm", "PPM", 8, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p5_16bit.pgm", "PPM", 16, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p6.ppm", "PPM", 24, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p6_16bit.ppm", "PPM", 48, Judges("cat %s"), false, 0, kWidth},
    {"pnm_p6_max4095.ppm", "PPM", 48, Judges("cat %s", true, 1), false, 0, kWidth},
    {"pnm_p6_im16.ppm", "PPM", 48, Judges("cat %s"), false, 0, kWidth},

    // WBMP of netpbm and ImageMagick, and one whose width takes two bytes.
    {"wbmp_netpbm.wbmp", "WBMP", 1, Judges("wbmptopbm %s")},
    {"wbmp_im.wbmp", "WBMP", 1, Judges("wbmptopbm %s")},
    {"wbmp_wide.wbmp", "WBMP", 1, Judges("wbmptopbm %s")},

    // Photoshop composites. ImageMagick's first image is the composite. With transparency
    // its reader takes the composite's colours as matted against white and unmats them,
    // which a composite it wrote itself is not: there its layer, the same picture, judges.
    {"psd_rgb_rle.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},
    {"psd_rgb_raw.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},
    {"psd_gray_rle.psd", "PSD", 8, Judges("", true, 0, "%s[0]")},
    {"psd_cmyk_rle.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},
    {"psd_cmyk_raw.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},
    {"psd_rgb16_rle.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},
    {"psd_rgba_rle.psd", "PSD", 24, Judges("", true, 0, "%s[1]")},
    {"psd_narrow_rle.psd", "PSD", 24, Judges("", true, 0, "%s[0]")},

    // Sun raster. The old type, which neither peer reads, against their decoding of the
    // same file in the standard type.
    {"ras_std_1bit.ras", "RAS", 1, Judges("rasttopnm %s")},
    {"ras_std_gray.ras", "RAS", 8, Judges("rasttopnm %s")},
    {"ras_std_gray_nomap.ras", "RAS", 8, Judges("rasttopnm %s")},
    {"ras_std_map8.ras", "RAS", 8, Judges("rasttopnm %s")},
    {"ras_std_24.ras", "RAS", 24, Judges("rasttopnm %s")},
    {"ras_im_24.ras", "RAS", 24, Judges("rasttopnm %s")},  // the RGB type
    {"ras_im_map8.ras", "RAS", 8, Judges("rasttopnm %s")},
    {"ras_old_1bit.ras", "RAS", 1, Judges("rasttopnm %s"), false, 0, 0, "ras_std_1bit.ras"},
    {"ras_old_map8.ras", "RAS", 8, Judges("rasttopnm %s"), false, 0, 0, "ras_std_map8.ras"},
    {"ras_old_24.ras", "RAS", 24, Judges("rasttopnm %s"), false, 0, 0, "ras_std_24.ras"},

    // SGI. ImageMagick ignores the header's sample range, netpbm scales by it.
    {"sgi_nt_gray_verbatim.sgi", "RGB", 8, Judges("sgitopnm %s")},
    {"sgi_nt_gray_rle.sgi", "RGB", 8, Judges("sgitopnm %s")},
    {"sgi_nt_rgb_verbatim.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_nt_rgb_rle.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_nt_gray4095.sgi", "RGB", 8, Judges("sgitopnm %s", false)},
    {"sgi_im_rgb_rle.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_im_rgb_verbatim.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_im_gray_rle.sgi", "RGB", 8, Judges("sgitopnm %s")},
    {"sgi_im_rgba_rle.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_im_rgba_verbatim.sgi", "RGB", 24, Judges("sgitopnm %s")},
    {"sgi_im_rgb16_verbatim.sgi", "RGB", 24, Judges("sgitopnm %s")},

    // IFF ILBM of netpbm, judged by ilbmtoppm: the file's depth is 1 for one plane, 4 up to four,
    // 8 up to eight, 24 above.
    {"ilbm_1plane.iff", "ILBM", 1, Judges("ilbmtoppm %s", false), false, 1},
    {"ilbm_2planes.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_3planes.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_4planes.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_5planes.iff", "ILBM", 8, Judges("ilbmtoppm %s", false), false, 8},
    {"ilbm_6planes.iff", "ILBM", 8, Judges("ilbmtoppm %s", false), false, 8},
    {"ilbm_7planes.iff", "ILBM", 8, Judges("ilbmtoppm %s", false), false, 8},
    {"ilbm_8planes.iff", "ILBM", 8, Judges("ilbmtoppm %s", false), false, 8},
    {"ilbm_5colours.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_4planes_raw.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_mask.iff", "ILBM", 4, Judges("ilbmtoppm %s", false), false, 4},
    {"ilbm_24planes.iff", "ILBM", 24, Judges("ilbmtoppm %s", false), false, 24},

    // GIF files of ImageMagick, two rearranged at the byte level: a local colour table, and a
    // first frame larger than the screen, which is passed over (ImageMagick's frame 1 is ours).
    {"gif/interlaced.gif", "GIF", 8, kMagickOnly, false, 8},
    {"gif/interlaced_small.gif", "GIF", 4, kMagickOnly, false, 4},
    {"gif/local_table.gif", "GIF", 8, kMagickOnly, false, 8},
    {"gif/rose87.gif", "GIF", 8, kMagickOnly, false, 8},
    {"gif/two_colours.gif", "GIF", 1, kMagickOnly, false, 1},
    {"gif/thirteen_colours.gif", "GIF", 4, kMagickOnly, false, 4},
    {"gif/animated.gif", "GIF", 8, Judges("", true, 0, "%s[0]"), false, 8},
    {"gif/oversized.gif", "GIF", 1, Judges("", true, 0, "%s[1]"), false, 1},
    {"gif/transparent.gif", "GIF", 8, kMagickOnly, false, 8},
};

class Conformance : public ::testing::TestWithParam<ConformanceCase> {};

TEST_P(Conformance, ReadsAsThePeersDo) {
  const ConformanceCase& c = GetParam();
  PictureLoader loader;
  ASSERT_TRUE(LoadAs(Fixture(c.file), c.reader, &loader));
  EXPECT_EQ(loader.info.file_bpp, c.file_bpp);
  const Image* im = &loader.info.frames[0];
  EXPECT_EQ(im->has_alpha != 0, c.alpha);
  if (c.bpp) {
    EXPECT_EQ(im->bpp, c.bpp);
  }
  if (c.width) {
    EXPECT_EQ(loader.info.width, c.width);
  }
  EXPECT_EQ(im->transparent, c.transparent);
  ExpectPeersRead(Fixture(c.judged_as ? c.judged_as : c.file), OursRgba(im), c.peers);
}

INSTANTIATE_TEST_SUITE_P(Codecs, Conformance, ::testing::ValuesIn(kCases), [](const auto& row) {
  std::string n = row.param.file;  // "gif/rose87.gif" is named gif_rose87
  n = n.substr(0, n.rfind('.'));
  std::replace(n.begin(), n.end(), '/', '_');
  return n;
});

}  // namespace
}  // namespace glanc::codec_test
