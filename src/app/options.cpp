/*
 * Holds the settings record as a function-local static and resets it in place, so references from
 * TheOptions stay valid across CreateOptions; the three default filter lists pass through
 * NormalizeFilter before being stored.
 */
#include "app/options.h"

#include "browse/filter.h"

namespace glanc {

Options& TheOptions() {
  static Options options;
  return options;
}

void CreateOptions() {
  Options& o = TheOptions();
  o = Options{};
  o.pictureFilter = NormalizeFilter(
      ".BMP;.EMF;.ICO;.GIF;.IFF;.JP2;.JPC;.JPE;.JPG;.PBM;.PGM;.PPM;.PCX;.PGX;.PNG;.PSD;.RAS;"
      ".RGB;.SGI;.TIF;.TGA;.WBMP;.WMF",
      FilterCase::Upper);
  o.archiveFilter = NormalizeFilter(".ACE;.CAB;.RAR;.TAR;.ZIP;.CBZ;.CBR", FilterCase::Upper);
  o.openDialogFilter = NormalizeFilter(".zip;.rar;.png;.jpg", FilterCase::Lower);
}

}  // namespace glanc
