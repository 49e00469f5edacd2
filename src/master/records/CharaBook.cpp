/*
 * Looks up glossary strings for a book entry; CV and Category hold glossary keys, not display
 * text.
 */
#include "master/records/CharaBook.h"

namespace Zelt::App::Mst::Class {

MstString CharaBook::Name() const { return Detail::GlossaryName(ID()); }

MstString CharaBook::Text() const { return Detail::GlossaryText(ID()); }

MstString CharaBook::CVName() const { return Detail::GlossaryName(CV()); }

MstString CharaBook::CategoryName() const { return Detail::GlossaryName(Category()); }

}  // namespace Zelt::App::Mst::Class
