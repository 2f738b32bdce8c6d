#pragma once

// The silent abort: a command the user cancelled through a question ends by throwing
// EAbort, which unwinds it without a message. Command entry points catch it.

#include <exception>

namespace vorlan {

class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace vorlan
