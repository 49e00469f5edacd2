#pragma once
// A file or stream could not be read or written; the message names the path and the cause.

#include <stdexcept>

namespace Zelt::Engine {

class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Zelt::Engine
