#pragma once

#include <stdexcept>
#include <string>

namespace vorlan {

/// A failed registry operation: a value of the wrong type ("Invalid data type for '%s'"), a write
/// that could not be made ("Failed to set data for '%s'") or a key that could not be created
/// ("Failed to create key %s").
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorlan
