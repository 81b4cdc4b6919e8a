#pragma once

#include "vexa/common/result.hpp"

namespace vexa::host {

using common::Done;
using common::Error;
using common::Result;
using common::Status;
using common::success;

}  // namespace vexa::host
