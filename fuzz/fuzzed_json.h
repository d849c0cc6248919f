// SPDX-License-Identifier: MIT
#pragma once

// A JSON value of any type made from fuzzer input, for the targets that feed
// values rather than texts.

#include <nlohmann/json.hpp>

#include <fuzzer/FuzzedDataProvider.h>

namespace palvenor::fuzzing {

// A value of any type, nested a little; its texts and member names may hold
// any bytes, UTF-8 or not.
inline nlohmann::json fuzzed_json(FuzzedDataProvider& data, int depth = 0) {
    switch (data.ConsumeIntegralInRange<int>(0, depth > 3 ? 5 : 7)) {
    case 0:
        return nullptr;
    case 1:
        return data.ConsumeBool();
    case 2:
        return data.ConsumeIntegral<std::int64_t>();
    case 3:
        return data.ConsumeIntegral<std::uint64_t>();
    case 4:
        return data.ConsumeFloatingPoint<double>();
    case 5:
        return data.ConsumeRandomLengthString(32);
    case 6: {
        auto array = nlohmann::json::array();
        for (int i = data.ConsumeIntegralInRange<int>(0, 4); i > 0; --i) {
            array.push_back(fuzzed_json(data, depth + 1));
        }
        return array;
    }
    default: {
        auto object = nlohmann::json::object();
        for (int i = data.ConsumeIntegralInRange<int>(0, 4); i > 0; --i) {
            const std::string name = data.ConsumeRandomLengthString(8);
            object[name] = fuzzed_json(data, depth + 1);
        }
        return object;
    }
    }
}

} // namespace palvenor::fuzzing
