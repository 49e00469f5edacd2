#pragma once
// Writing values through JsonTraits. Apart from Json.h, which also parses and reads, so that a header
// that only writes (a record that keeps another as JSON text) needs no JSON library.

#include <string>

#include "engine/data/JsonTraits.h"
#include "engine/data/JsonWriter.h"

namespace Zelt::Engine::Json {

template <class T>
void WriteTo(Writer& writer, const T& value) {
    JsonTraits<T>::Write(writer, value);
}

template <class T>
std::string ToJson(const T& value) {
    Writer writer;
    WriteTo(writer, value);
    return writer.TakeText();
}

// The text written into room's buffer (see Writer(std::string)).
template <class T>
std::string ToJson(const T& value, std::string room) {
    Writer writer(std::move(room));
    WriteTo(writer, value);
    return writer.TakeText();
}

}  // namespace Zelt::Engine::Json
