#pragma once

#include "vexa/common/testing/temp_dir.hpp"

namespace vexa::server::testing {

using common::testing::TempDir;

}  // namespace vexa::server::testing
