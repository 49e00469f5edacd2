// The precompiled header of the engine and game libraries: the standard headers most files include.
// Only the standard library here: no project header (it would see past the layers) and no
// nlohmann/json (its header instantiates the parser in every file that includes it, about a second
// each, which files without JSON should not pay).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>
