#pragma once
// Master rows by text ID for the faces; null when the row or the whole database is missing, so a face
// with an unknown ID degrades instead of throwing.

#include <memory>
#include <string_view>

#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "master/records/Charm.h"
#include "master/records/Glossary.h"
#include "master/records/SpecialCard.h"
#include "master/records/SpecialCardGroup.h"

namespace Zelt::App::UI::Faces::MasterLookup {

std::shared_ptr<const Mst::Class::Card> Card(std::string_view id);
std::shared_ptr<const Mst::Class::CardAbility> CardAbility(std::string_view id);
std::shared_ptr<const Mst::Class::Charm> Charm(std::string_view id);
std::shared_ptr<const Mst::Class::SpecialCard> SpecialCard(std::string_view id);
std::shared_ptr<const Mst::Class::SpecialCardGroup> SpecialCardGroup(std::string_view id);
// The row of the master ID in the current language.
std::shared_ptr<const Mst::Class::Glossary> Glossary(std::string_view masterID);

}  // namespace Zelt::App::UI::Faces::MasterLookup
