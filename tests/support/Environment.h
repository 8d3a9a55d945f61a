#pragma once
// An environment variable given back as it was when the object goes away, whatever the test did
// to it meanwhile; set to a value for the object's life when one is given.

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

class EnvironmentValue {
 public:
  explicit EnvironmentValue(const char* name) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
  }
  EnvironmentValue(const char* name, const std::string& value) : EnvironmentValue(name) {
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentValue() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

} // namespace test_support
