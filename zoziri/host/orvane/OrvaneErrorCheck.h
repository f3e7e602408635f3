#pragma once
#include <stdexcept>
#include <string>

namespace OrvaneErrorCheck {

// A broken internal assumption (an enumeration value outside its table).
class InternalErrorException : public std::runtime_error {
public:
    explicit InternalErrorException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace OrvaneErrorCheck
