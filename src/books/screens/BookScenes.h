#pragma once
// Registers the books' scenes under their names (before the home's stand-ins fill the names left).

namespace Zelt::App::Book {

void RegisterBookScenes();

}  // namespace Zelt::App::Book
