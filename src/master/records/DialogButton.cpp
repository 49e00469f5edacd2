/*
 * Looks up the caption under the button's own ID, not its ButtonID.
 */
#include "master/records/DialogButton.h"

#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

MstString DialogButton::Text() const { return Detail::GlossaryText(ID()); }

}  // namespace Zelt::App::Mst::Class
