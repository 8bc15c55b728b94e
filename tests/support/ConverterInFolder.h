// The fixture of the tests that run the built converter: a fresh folder of
// their own, which is also the converter's current folder, so that file
// names in the parameters are the plain names a user types.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace testing_support {

class ConverterInFolder : public ::testing::Test {
protected:
    TempDir dir;
    RunResult run(const std::vector<std::string>& parameters, RunOptions options = {}) {
        options.workingDirectory = dir.name();
        return runConverter(parameters, options);
    }
};

}  // namespace testing_support
