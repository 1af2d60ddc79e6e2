// KORVEX.ERM at the data root: the text of every error code the library and
// the game raise (kx_errors.h). Codes and texts are separated by a tab, which
// the reader skips, so no text starts with a blank.
#include <iterator>
#include <string>

#include "datakit.h"
#include "kx_erm.h"
#include "kx_errors.h"

namespace {

void WriteErm(const std::string &root) {
  std::string text = std::to_string(std::size(KX_ErrorMeanings)) + "\r\n";
  for (const KX_ErrorMeaning &e : KX_ErrorMeanings)
    text += std::to_string(e.code) + "\t" + e.text + "\r\n";
  text += "-1\r\n";
  datakit::WriteText(root, KX_ERM_NAME, text);
}

datakit::Writer writer("erm", WriteErm);

}  // namespace
