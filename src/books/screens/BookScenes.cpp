/*
 * Registers the five book scenes by calling each screen's own register function, so a further book
 * scene needs its call added here.
 */
#include "books/screens/BookScenes.h"

#include "books/screens/CardBookScreen.h"
#include "books/screens/CharaBookScreen.h"
#include "books/screens/CharmBookScreen.h"
#include "books/screens/PlayRecordScreen.h"
#include "books/screens/StoryGalleryScreen.h"

namespace Zelt::App::Book {

void RegisterBookScenes() {
    RegisterCardBookScene();
    RegisterCharmBookScene();
    RegisterCharaBookScene();
    RegisterStoryGalleryScene();
    RegisterPlayRecordScene();
}

}  // namespace Zelt::App::Book
