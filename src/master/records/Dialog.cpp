#include "master/records/Dialog.h"

#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

MstString Dialog::Title() const { return Detail::GlossaryName(ID().View()); }

MstString Dialog::Message() const { return Detail::GlossaryText(ID().View()); }

}  // namespace Zelt::App::Mst::Class
