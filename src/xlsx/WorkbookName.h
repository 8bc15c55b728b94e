// How messages name the workbook they are about: by its file name where
// the caller knows it, as the console does, so that a message about one of
// several workbooks says which.
#pragma once

#include <string>
#include <string_view>

namespace vellicord::xlsx {

// "workbook german.xlsx", or "workbook" without a file name.
inline std::string workbookNamed(std::string_view fileName) {
    return fileName.empty() ? std::string("workbook") : "workbook " + std::string(fileName);
}

}  // namespace vellicord::xlsx
