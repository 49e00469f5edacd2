/*
 * Looks up a book tab's display name and text by its ID.
 */
#include "master/records/CardBookTab.h"

namespace Zelt::App::Mst::Class {

MstString CardBookTab::Name() const { return Detail::GlossaryName(ID()); }

MstString CardBookTab::Text() const { return Detail::GlossaryText(ID()); }

}  // namespace Zelt::App::Mst::Class
