#pragma once
// The headers nearly every test includes, parsed once for the test binary.
#include <gtest/gtest.h>

#include "precompiled.h"
#include "support/world.h"
