#pragma once

#include <string>

namespace lumetta {

// One file part of an upload.
struct MultipartDataModel {
    std::string data; // content bytes
    std::string withName; // form field name
    std::string fileName; // file name sent with the part
    std::string mimeType; // content type sent with the part
};

} // namespace lumetta
