// The two record players of the metafile player: each walks its metafile's records and turns
// them into calls of the drawing layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/metafile/metafile_dc.h"

namespace glanc {

// data holds the WMF from its header on. 0 with message when a record runs past the end or
// claims an impossible size; 0 with an empty message when abort was raised.
int PlayWmfRecords(MetaContext& m, const uint8_t* data, size_t size, const int32_t* abort,
                   std::string* message);
// data holds the EMF from its header record on.
int PlayEmfRecords(MetaContext& m, const uint8_t* data, size_t size, const int32_t* abort,
                   std::string* message);

// The abort flag is raised by another thread while a metafile plays.
bool PlaybackStopped(const int32_t* abort);

}  // namespace glanc
