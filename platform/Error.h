#pragma once
// Errors meant for the user, and the program's default error report: every
// handler runs inside guarded(), which shows what escaped it and goes on.
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The report's text: a full stop is appended when the last character comes
// after the full stop in character order ("Disk full" -> "Disk full.",
// "Really?" stays as it is).
std::string withFullStop(std::string text);

// Shows the error as the application's default error report: the
// application's title as caption, the error icon and an OK button.
void reportError(const std::exception& error);

template <class Handler>
void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(error);
    }
}

} // namespace platform
