#include "master/records/CharaBook.h"

namespace Zelt::App::Mst::Class {

MstString CharaBook::Name() const { return Detail::GlossaryName(ID().View()); }

MstString CharaBook::Text() const { return Detail::GlossaryText(ID().View()); }

MstString CharaBook::CVName() const { return Detail::GlossaryName(CV().View()); }

MstString CharaBook::CategoryName() const { return Detail::GlossaryName(Category().View()); }

}  // namespace Zelt::App::Mst::Class
