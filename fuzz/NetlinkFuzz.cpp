// Any bytes as an rtnetlink datagram: the parser never reads outside them, and whatever it
// decodes folds into the path decision without a crash.
#include "platform/network/NetlinkMessage.h"
#include "platform/network/PathEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto messages = lumetta::parseNetlinkMessages(std::as_bytes(std::span(data, size)));
    lumetta::PathEvaluator evaluator;
    evaluator.apply(messages);
    (void)evaluator.status();
    return 0;
}
