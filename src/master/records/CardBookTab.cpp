#include "master/records/CardBookTab.h"

namespace Zelt::App::Mst::Class {

MstString CardBookTab::Name() const { return Detail::GlossaryName(ID().View()); }

MstString CardBookTab::Text() const { return Detail::GlossaryText(ID().View()); }

}  // namespace Zelt::App::Mst::Class
