#pragma once

// The session the shared switch tests run in, for the gnome tests.
#include "GnomeSession.h"

namespace corvane::bridge {
using SessionUnderTest = gnome::GnomeSession;
}
