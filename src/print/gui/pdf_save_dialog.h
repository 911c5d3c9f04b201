// "Save as PDF...": Qt's file dialog for the PDF file to write, with a box that asks for
// every picture of the list instead of the current one, and the overwrite question.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace glanc {

struct PdfSaveRequest {
  std::string name;          // the path first offered, without extension
  int32_t listPictures = 0;  // more than one: the dialog offers them all
  // What was chosen.
  std::string path;  // ".pdf" added when the typed name has no extension
  bool allPictures = false;
};

// The typed name with ".pdf" added when its file-name part has no extension.
std::string PdfPathFor(const std::string& typed);

// True when a file was chosen (and may be replaced).
bool RunPdfSaveDialog(QWidget* parent, PdfSaveRequest* request);

}  // namespace glanc
