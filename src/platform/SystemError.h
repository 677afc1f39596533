#pragma once

#include <QString>

namespace SystemError {

// The system's own words for an errno value ("No space left on device"), for messages to the user.
QString text(int error);

} // namespace SystemError
