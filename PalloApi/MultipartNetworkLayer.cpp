/*
 * Builds the multipart layer and the two helpers its templated send relies on: the form for one
 * attempt and the progress report.
 */
#include "PalloApi/MultipartNetworkLayer.h"

namespace lumetta {

MultipartNetworkLayer::MultipartNetworkLayer(
    Key, std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase)
    : LayerBase(std::move(helper), std::move(sessionBase))
{
}

std::shared_ptr<MultipartNetworkLayer> MultipartNetworkLayer::create(
    std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase)
{
    return std::make_shared<MultipartNetworkLayer>(Key {}, std::move(helper), std::move(sessionBase));
}

MultipartForm MultipartNetworkLayer::makeForm(
    const MultipartParameters& parameters, const std::vector<MultipartDataModel>& datas)
{
    MultipartForm form;
    // The fields come from a std::map, so they are added in key order. File parts keep the order
    // of datas.
    for (const auto& [key, value] : parameters)
        form.fields.push_back({ key, value });
    for (const auto& part : datas)
        form.files.push_back({ part.withName, part.fileName, part.mimeType, part.data });
    return form;
}

void MultipartNetworkLayer::reportProgress(double fraction)
{
    // The print is posted to the main queue instead of running on the calling thread. The fraction
    // is handed to detail::progressLine unchanged.
    MainQueue::main().async([fraction] { Console::print(detail::progressLine(fraction)); });
}

} // namespace lumetta
