// Parsing cost of lumetta::parseJsonText against nlohmann::json::parse(text, nullptr, false) and
// against simdjson (its DOM parser and its on-demand front end, each followed by building the Json
// value, since a Json is what the program needs), all building the same value, on (a) the smallest
// answer the request library sees and (b) a ~2 KB API answer. Each case runs in repetitions
// interleaved with the others; after the table it prints the ratios of the median CPU times
// against ours (nlohmann / ours: target >= 2.5 on the small body).
#include "bench/RepeatedRuns.h"
#include "platform/json/JsonParser.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using lumetta::Json;

const std::string kSmallBody = R"({"result":true,"responseMessage":"ok","data":"x"})";

// An envelope like the backend's list answers: ten rows of strings, integers, floats, booleans,
// null, nested arrays and an object, with an escape and a non-ASCII character here and there.
std::string apiAnswer()
{
    std::string text = R"({"result":true,"responseMessage":"Suggestions loaded \u2014 10 items","data":[)";
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"id":)" + std::to_string(48213 + i * 7) + R"(,"title":"Friendlier tone #)"
            + std::to_string(i) + R"(","text":"Thanks, caf\u00e9 at 3?",)" + R"("score":0.)"
            + std::to_string(8125 + i * 31) + R"(,"weight":-1.25e-2,"premium":)"
            + (i % 2 == 0 ? "true" : "false") + R"(,"expiresAt":null,"tags":["tone","friendly","en"],)"
            + R"("ranges":[[0,12],[15,)" + std::to_string(20 + i)
            + R"(]],"author":{"name":"Léa","verified":true}})";
    }
    return text + "]}";
}

const std::string kApiAnswer = apiAnswer();

const std::string& bodyFor(std::string_view name)
{
    return name == "small" ? kSmallBody : kApiAnswer;
}

void BM_Nlohmann(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    for (auto _ : state) {
        Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Lumetta(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    const auto ours = lumetta::parseJsonText(text);
    if (!ours || *ours != Json::parse(text, nullptr, false)) {
        state.SkipWithError("the parsers disagree on this body");
        return;
    }
    for (auto _ : state) {
        auto json = lumetta::parseJsonText(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// simdjson numbers as nlohmann reads them: integers without sign are unsigned, negative ones
// signed, the rest double.
Json fromSigned(std::int64_t value)
{
    return value >= 0 ? Json(static_cast<std::uint64_t>(value)) : Json(value);
}

Json fromDom(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        const simdjson::dom::array source = element.get_array().value_unsafe();
        for (simdjson::dom::element item : source)
            items.push_back(fromDom(item));
        return array;
    }
    case Type::OBJECT: {
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        const simdjson::dom::object source = element.get_object().value_unsafe();
        for (auto field : source)
            members.insert_or_assign(std::string(field.key), fromDom(field.value));
        return object;
    }
    case Type::INT64:
        return fromSigned(element.get_int64().value_unsafe());
    case Type::UINT64:
        return Json(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return Json(element.get_double().value_unsafe());
    case Type::STRING:
        return Json(std::string(element.get_string().value_unsafe()));
    case Type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case Type::NULL_VALUE:
        return Json(nullptr);
    }
    return Json();
}

// A simdjson::dom parse turned into a Json; nullopt where simdjson refuses the text.
std::optional<Json> parseWithDom(simdjson::dom::parser& parser, const std::string& text)
{
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    return fromDom(root);
}

// On demand reads the document as it is walked; an error anywhere fails the whole value.
simdjson::error_code fromOnDemand(simdjson::ondemand::value value, Json& out)
{
    using Type = simdjson::ondemand::json_type;
    Type type {};
    if (auto error = value.type().get(type))
        return error;
    switch (type) {
    case Type::array: {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        simdjson::ondemand::array array;
        if (auto error = value.get_array().get(array))
            return error;
        for (auto item : array) {
            simdjson::ondemand::value child;
            if (auto error = item.get(child))
                return error;
            Json converted;
            if (auto error = fromOnDemand(child, converted))
                return error;
            items.push_back(std::move(converted));
        }
        return simdjson::SUCCESS;
    }
    case Type::object: {
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        simdjson::ondemand::object object;
        if (auto error = value.get_object().get(object))
            return error;
        for (auto member : object) {
            simdjson::ondemand::field field;
            if (auto error = std::move(member).get(field))
                return error;
            std::string_view key;
            if (auto error = field.unescaped_key().get(key))
                return error;
            std::string name(key); // the key's buffer is reused by the next string read
            Json converted;
            if (auto error = fromOnDemand(field.value(), converted))
                return error;
            members.insert_or_assign(std::move(name), std::move(converted));
        }
        return simdjson::SUCCESS;
    }
    case Type::number: {
        simdjson::ondemand::number number;
        if (auto error = value.get_number().get(number))
            return error;
        switch (number.get_number_type()) {
        case simdjson::ondemand::number_type::signed_integer:
            out = fromSigned(number.get_int64());
            break;
        case simdjson::ondemand::number_type::unsigned_integer:
            out = Json(number.get_uint64());
            break;
        default:
            out = Json(number.get_double());
            break;
        }
        return simdjson::SUCCESS;
    }
    case Type::string: {
        std::string_view text;
        if (auto error = value.get_string().get(text))
            return error;
        out = Json(std::string(text));
        return simdjson::SUCCESS;
    }
    case Type::boolean: {
        bool flag = false;
        if (auto error = value.get_bool().get(flag))
            return error;
        out = Json(flag);
        return simdjson::SUCCESS;
    }
    case Type::null: {
        bool isNull = false;
        if (auto error = value.is_null().get(isNull))
            return error;
        out = Json(nullptr);
        return isNull ? simdjson::SUCCESS : simdjson::INCORRECT_TYPE;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

// The body is copied into a padded buffer first, as the program would have to: it receives a
// plain std::string.
std::optional<Json> parseOnDemand(simdjson::ondemand::parser& parser, const std::string& text)
{
    const simdjson::padded_string padded(text);
    simdjson::ondemand::document document;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    // The bodies here are objects; simdjson 3.0 refuses a scalar root as a value.
    Json json;
    simdjson::ondemand::value root;
    if (document.get_value().get(root) != simdjson::SUCCESS || fromOnDemand(root, json) != simdjson::SUCCESS)
        return std::nullopt;
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return std::nullopt; // trailing content
    return json;
}

void BM_SimdjsonDom(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    simdjson::dom::parser parser; // kept, as a program would keep one per thread
    const auto converted = parseWithDom(parser, text);
    if (!converted || *converted != Json::parse(text, nullptr, false)) {
        state.SkipWithError("simdjson (DOM) builds a different value for this body");
        return;
    }
    for (auto _ : state) {
        auto json = parseWithDom(parser, text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_SimdjsonOnDemand(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    simdjson::ondemand::parser parser;
    const auto converted = parseOnDemand(parser, text);
    if (!converted || *converted != Json::parse(text, nullptr, false)) {
        state.SkipWithError("simdjson (on demand) builds a different value for this body");
        return;
    }
    for (auto _ : state) {
        auto json = parseOnDemand(parser, text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_Nlohmann, small, "small");
BENCHMARK_CAPTURE(BM_Lumetta, small, "small");
BENCHMARK_CAPTURE(BM_SimdjsonDom, small, "small");
BENCHMARK_CAPTURE(BM_SimdjsonOnDemand, small, "small");
BENCHMARK_CAPTURE(BM_Nlohmann, api, "api");
BENCHMARK_CAPTURE(BM_Lumetta, api, "api");
BENCHMARK_CAPTURE(BM_SimdjsonDom, api, "api");
BENCHMARK_CAPTURE(BM_SimdjsonOnDemand, api, "api");

} // namespace

int main(int argc, char** argv)
{
    lumetta::bench::initializeWithRepetitions(argc, argv, 5);
    // The DOM parser picks its kernel when it runs; on demand is compiled for this file's target.
    std::printf("simdjson: DOM kernel %s, on-demand kernel %s\n",
        simdjson::get_active_implementation()->name().c_str(),
        simdjson::builtin_implementation()->name().c_str());
    lumetta::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* body : { "small", "api" }) {
        const auto ours = reporter.median(std::string("BM_Lumetta/") + body);
        if (!ours)
            continue;
        std::printf("%s body (%zu bytes): Lumetta %.0f ns (median)\n", body, bodyFor(body).size(), *ours);
        for (const char* other : { "Nlohmann", "SimdjsonDom", "SimdjsonOnDemand" }) {
            const auto theirs = reporter.median(std::string("BM_") + other + "/" + body);
            if (!theirs)
                continue;
            std::printf("  %-16s %7.0f ns, ratio to ours %.2f%s\n", other, *theirs, *theirs / *ours,
                std::string_view(other) == "Nlohmann" && std::string_view(body) == "small"
                    ? " (target >= 2.5)"
                    : "");
        }
    }
    return 0;
}
