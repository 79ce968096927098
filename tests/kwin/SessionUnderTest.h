#pragma once

// The session the shared switch tests run in, for the kwin tests.
#include "KWinSession.h"

namespace corvane::bridge {
using SessionUnderTest = kwin::KWinSession;
}
