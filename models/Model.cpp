/*
 * Builds header text and filler images from a descriptor, whose optional hooks patch the filled
 * bytes in place.
 */
#include "models/Model.h"

#include <string>

namespace chanmill {

std::string blankHeader(const ModelDescriptor& model) {
    // Comes first because a binary descriptor may leave modelCode null, which std::string cannot
    // take.
    if (model.form == ImageForm::binary) return {};
    return std::string(model.modelCode) + "\r\n#Comment=\r\n";
}

std::vector<unsigned char> recognisableImage(const ModelDescriptor& model, unsigned char fill) {
    std::vector<unsigned char> image(model.imageLength, fill);
    if (model.makeRecognisable != nullptr) model.makeRecognisable(image);
    return image;
}

std::vector<unsigned char> blankImage(const ModelDescriptor& model) {
    std::vector<unsigned char> image(model.imageLength, 0xFF);
    if (model.unprogrammed != nullptr) model.unprogrammed(image);
    // Runs last so that unprogrammed cannot overwrite the bytes the recogniser tests.
    if (model.makeRecognisable != nullptr) model.makeRecognisable(image);
    return image;
}

}  // namespace chanmill
