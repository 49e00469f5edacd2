/*
 * Fetches both texts from the glossary on every call, by ID, not by BgmID.
 */
#include "master/records/BGM.h"

#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

MstString BGM::Name() const { return Detail::GlossaryName(ID()); }

MstString BGM::Text() const { return Detail::GlossaryText(ID()); }

}  // namespace Zelt::App::Mst::Class
