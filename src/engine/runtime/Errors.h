#pragma once
// Named exceptions of the engine layer. The message is always the thrower's exact text.

#include <stdexcept>
#include <string>

namespace Zelt::Engine {

class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Also thrown for an enumeration value that no case handles.
class ArgumentOutOfRangeError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

class DuplicateKeyError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

#define ZELT_DEFINE_ERROR(Name)                     \
    class Name : public std::runtime_error {        \
    public:                                         \
        using std::runtime_error::runtime_error;    \
    }

ZELT_DEFINE_ERROR(KeyNotFoundError);
ZELT_DEFINE_ERROR(InvalidOperationError);
ZELT_DEFINE_ERROR(FormatError);
ZELT_DEFINE_ERROR(OverflowError);
ZELT_DEFINE_ERROR(NotSupportedError);
ZELT_DEFINE_ERROR(DeadHandleError);
ZELT_DEFINE_ERROR(InvalidKeyError);
ZELT_DEFINE_ERROR(AssetLoadError);

#undef ZELT_DEFINE_ERROR

}  // namespace Zelt::Engine
