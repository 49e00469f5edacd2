/*
 * Looks up a dialog's title and message in the glossary, both under the row's own ID.
 */
#include "master/records/Dialog.h"

#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

MstString Dialog::Title() const { return Detail::GlossaryName(ID()); }

MstString Dialog::Message() const { return Detail::GlossaryText(ID()); }

}  // namespace Zelt::App::Mst::Class
