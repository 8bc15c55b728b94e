// The message a call fails with, so that a table of cases can hold the
// expected message of each case beside its input, success included.
#pragma once

#include <string>
#include <utility>

#include "vellicord/base/Error.h"

namespace testing_support {

// The message of the Error the call raises; when it raises none, the
// text given for success.
template <typename Call>
std::string failureOf(Call&& call, std::string ifItSucceeds) {
    try {
        std::forward<Call>(call)();
    } catch (const vellicord::Error& error) {
        return error.what();
    }
    return ifItSucceeds;
}

}  // namespace testing_support
