#pragma once
// Helpers of the services tests: the shared scratch directory and a log capture.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include <unistd.h>

namespace ServicesTesting {

using Testing::ScratchDir;

using Testing::LogCapture;

}  // namespace ServicesTesting
